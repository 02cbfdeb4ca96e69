// Two copies of the built game on one data folder: the second stops at once, naming the folder,
// and the first plays on and keeps every level it saves.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "GameProcess.h"
#include "RunReports.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMan.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using robustness::ReadAll;

namespace {

/// Polls `done` until it holds or `limit` has passed; true when it held.
template <class Done>
bool WaitUntil(Done done, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

}  // namespace

TEST(DataFolderLock, ASecondCopyStopsAtOnceAndTheFirstPlaysOnUntouched) {
  engine::Log::SetStderr(false);
  const fs::path dir = fs::temp_directory_path() / ("pomelix_lock_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const fs::path data = dir / "data";
  fs::create_directories(data);
  constexpr int kLevels = 8;  // enough play after the second copy was refused to see the first go on
  auto args = [&](const std::string& metrics) {
    return std::vector<std::string>{"--headless", "--autoplay", "--seed",    "7", "--levels", std::to_string(kLevels),
                                    "--data-dir", data.string(), "--assets", POMELIX_ASSETS_DIR,
                                    "--metrics",  (dir / metrics).string()};
  };

  robustness::GameProcess first(args("first.jsonl"), dir / "first.out", dir / "first.err");
  ASSERT_TRUE(first.started());
  // The first copy is in play once it has stored a won level.
  ASSERT_TRUE(WaitUntil([&] { return robustness::LastReported(dir / "first.jsonl").has_value() || first.WaitFor(0ms); }, 300s));
  ASSERT_FALSE(first.WaitFor(0ms)) << "the first copy ended early: " << first.Outcome() << "\n"
                                   << ReadAll(dir / "first.err");
  const int levelBefore = robustness::LastReported(dir / "first.jsonl")->level;

  robustness::GameProcess second(args("second.jsonl"), dir / "second.out", dir / "second.err");
  ASSERT_TRUE(second.started());
  ASSERT_TRUE(second.WaitFor(60s)) << "the second copy did not stop";
  EXPECT_TRUE(second.ExitedWith(1)) << second.Outcome();
  const std::string refusal = ReadAll(dir / "second.err");
  EXPECT_NE(refusal.find("E another copy of the game is running on the data folder " + data.string()), std::string::npos)
      << refusal;
  EXPECT_FALSE(fs::exists(dir / "second.jsonl")) << "the second copy got as far as its measurements";
  ASSERT_FALSE(first.WaitFor(0ms)) << "the first copy ended before the second was refused; the test proved nothing";

  // The first copy plays its levels to the end and its record holds them all.
  ASSERT_TRUE(first.WaitFor(600s)) << "the first copy did not finish";
  EXPECT_TRUE(first.ExitedWith(0)) << first.Outcome() << "\n" << ReadAll(dir / "first.err");
  const std::optional<robustness::Progress> after = robustness::LastReported(dir / "first.jsonl");
  ASSERT_TRUE(after.has_value());
  EXPECT_GT(after->level, levelBefore) << "the first copy stored nothing after the second one came";
  {
    auto store = engine::KeyValueStore::Open(data / "prefs.db");
    Pomelix::PlayerInfo stored;
    std::string error;
    ASSERT_TRUE(Pomelix::PlayerInfo::FromJson(store->GetString(Pomelix::PlayerMan::PLAYER_KEY), stored, error)) << error;
    EXPECT_EQ(stored.level, after->level);
    EXPECT_EQ(stored.diamonds, after->diamonds);
  }
  EXPECT_EQ(ReadAll(data / "pomelix.log").find("another copy"), std::string::npos)
      << "the refused copy wrote into the first one's log";

  // The lock went with the first process: the folder takes a new copy.
  robustness::GameProcess third({"--headless", "--frames", "5", "--data-dir", data.string(), "--assets", POMELIX_ASSETS_DIR},
                                dir / "third.out", dir / "third.err");
  ASSERT_TRUE(third.WaitFor(120s));
  EXPECT_TRUE(third.ExitedWith(0)) << third.Outcome() << "\n" << ReadAll(dir / "third.err");
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}
