// A writer process is killed at random moments; the store must always reopen with the last
// acknowledged write (or the one in flight), never an older or a half-written value. The kill
// clock starts when the writer has opened the store (and, in most rounds, saved once), so a slow,
// loaded machine shifts the kills with the writer instead of landing them all before its writes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "engine/storage/KeyValueStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

constexpr int kRounds = 150;               // kills per run
constexpr int kMaxKillDelayUs = 25000;     // each kill lands uniformly within this after the start
constexpr int kOpenKillEvery = 4;          // every 4th round starts its clock at the open, not a save
constexpr int kOpened = -1;                // what the writer reports once the store is open
constexpr const char* kCounterKey = "counter";
constexpr const char* kRecordKey = "record";

/// A ~1.5 KB record that names its counter and whose every byte depends on it, so a torn or stale
/// record cannot pass for a whole one.
std::string RecordFor(int counter) {
  std::string text = "{\"counter\":" + std::to_string(counter) + ",\"pad\":\"";
  uint32_t x = static_cast<uint32_t>(counter) * 2654435761u + 1;
  while (text.size() < 1500) {
    x = x * 1103515245u + 12345u;
    text += static_cast<char>('a' + (x >> 16) % 26);
  }
  return text + "\"}";
}

/// The counter a record names, or -1 if it is not a record at all.
int CounterOf(const std::string& record) {
  const std::string prefix = "{\"counter\":";
  if (!record.starts_with(prefix)) return -1;
  return std::atoi(record.c_str() + prefix.size());
}

/// Child side: reports the open store, then counts up from the stored counter, writing the record
/// and then the counter, and acknowledges each number once both writes have returned.
[[noreturn]] void RunWriter(const std::filesystem::path& path, int ackFd) {
  auto store = KeyValueStore::Open(path);
  if (!store->IsOpen()) ::_exit(3);
  if (::write(ackFd, &kOpened, sizeof kOpened) != static_cast<ssize_t>(sizeof kOpened)) ::_exit(6);
  for (int next = store->GetInt(kCounterKey, 0) + 1;; ++next) {
    if (!store->SetString(kRecordKey, RecordFor(next))) ::_exit(4);
    if (!store->SetInt(kCounterKey, next)) ::_exit(5);
    if (::write(ackFd, &next, sizeof next) != static_cast<ssize_t>(sizeof next)) ::_exit(6);
  }
}

TEST(KeyValueStoreCrashTest, KilledWriterLeavesTheLastAcknowledgedValue) {
  test::ScratchFolder folder;
  test::LogRecorder log;
  const auto path = folder.Path() / "prefs.db";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> killDelayUs(0, kMaxKillDelayUs);

  int acknowledged = 0;  // highest value any writer reported as saved
  int roundsWithWrites = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      RunWriter(path, fds[1]);
    }
    ::close(fds[1]);
    const int before = acknowledged;
    int value = 0;
    auto readAck = [&] { return ::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value); };
    auto takeAck = [&] {
      ASSERT_EQ(value, acknowledged + 1) << "each writer continues from the stored counter";
      acknowledged = value;
    };
    ASSERT_TRUE(readAck() && value == kOpened) << "the writer did not report its open store";
    if (round % kOpenKillEvery != 0) {
      ASSERT_TRUE(readAck()) << "the writer stopped before its first save";
      ASSERT_NO_FATAL_FAILURE(takeAck());
    }
    std::this_thread::sleep_for(std::chrono::microseconds(killDelayUs(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself with status " << status << " (exit codes: 3 open, 4-5 write, 6 pipe)";

    while (readAck()) ASSERT_NO_FATAL_FAILURE(takeAck());
    ::close(fds[0]);
    if (acknowledged > before) ++roundsWithWrites;

    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store->IsOpen());
    const int counter = store->GetInt(kCounterKey, 0);
    const std::string record = store->GetString(kRecordKey);
    // The record is written before the counter, so it is the counter's or the next one's.
    ASSERT_TRUE(counter == acknowledged || counter == acknowledged + 1)
        << "counter " << counter << " after acknowledging " << acknowledged;
    const int recordCounter = record.empty() ? 0 : CounterOf(record);
    ASSERT_TRUE(recordCounter == counter || recordCounter == counter + 1)
        << "record of " << recordCounter << " with counter " << counter;
    if (recordCounter > 0) {
      ASSERT_EQ(record, RecordFor(recordCounter)) << "torn record";
    }
    // The next writer starts from what is stored now.
    acknowledged = counter;
  }
  RecordProperty("acknowledged", acknowledged);
  RecordProperty("roundsWithWrites", roundsWithWrites);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  for (const std::string& name : folder.Entries()) {
    EXPECT_FALSE(name.starts_with("prefs.db.broken-")) << "a killed writer left a file that did not open";
  }
}

}  // namespace
}  // namespace engine
