/*
 * Runs the game through RunPomelix and judges each run by its exit code, its log text in r.err,
 * its state dumps and the files left in the data directory. A ClosedPort supplies the server
 * address, so the start-up request fails quickly on the local machine and needs no network. LineAt
 * finds whole lines and gives positions for order checks, while CountLines counts lines by their
 * prefix. Stored data is read only after the run that wrote it has returned.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "RunHelper.h"
#include "engine/storage/KeyValueStore.h"

using namespace apptest;

namespace {

/// A loopback port that refuses connections: bound, never listening.
class ClosedPort {
 public:
  ClosedPort() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the system for any free one, which getsockname then reads back. Address
    // and port are in network byte order, hence htonl and ntohs.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    // The chain stops at the first call that fails. ADD_FAILURE marks the test as failed but does
    // not leave the constructor.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
      ADD_FAILURE() << "no loopback port";
    }
    port = ntohs(a.sin_port);
  }
  // The open socket keeps the port reserved, so the object must outlive every run that uses its
  // Url().
  ~ClosedPort() { ::close(fd); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/union_wistera/game.html"; }
  int fd = -1;
  int port = 0;
};

/// Position of the first line equal to line, or npos.
size_t LineAt(const std::string& log, const std::string& line) {
  size_t pos = 0;
  while ((pos = log.find(line, pos)) != std::string::npos) {
    const bool starts = pos == 0 || log[pos - 1] == '\n';
    const bool ends = pos + line.size() == log.size() || log[pos + line.size()] == '\n';
    if (starts && ends) return pos;
    pos += line.size();
  }
  return std::string::npos;
}

// Counts the lines that begin with start, which must not be empty. For the log "E a\nI b\nE c" and
// start "E " the loop finds the last line, the final term adds the first, and the result is 2.
size_t CountLines(const std::string& log, const std::string& start) {
  size_t n = 0, pos = 0;
  while ((pos = log.find("\n" + start, pos)) != std::string::npos) {
    ++n;
    // pos was at the newline, so this lands on the last character of start and cannot skip the
    // newline that ends the line.
    pos += start.size();
  }
  // The first line has no newline before it, so the loop misses it; the comparison adds 1 when the
  // log itself begins with start.
  return n + (log.rfind(start, 0) == 0);
}

// Returns the stored text unparsed, so the callers' comparisons also depend on key order and
// spacing.
std::string StoredAppRecord(const std::filesystem::path& dataDir) {
  auto store = engine::KeyValueStore::Open(dataDir / "prefs.db");
  return store->GetString("app_player_key");
}

}  // namespace

// Both runs share one data directory, so the second starts from the first one's record and raises
// the play count from 1 to 2.
TEST(StartupRun, FreshStartInOrderThenASecondRunCountsTheTitleAgain) {
  const auto dir = TempDir("startup");
  const auto data = dir / "data";
  ClosedPort closed;
  const std::string args = "--headless --frames 120 --data-dir '" + data.string() + "' --union-url '" + closed.Url() + "'";

  RunResult r = RunPomelix(args, {}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const size_t request = LineAt(r.err, "I RequestServerCfg");
  const size_t entered = LineAt(r.err, "I trackEvent:Common_EnterGame,param:{\"name\":\"Pomelix\"}");
  // This message goes on after the address, so it is searched for as the beginning of a line and
  // not with LineAt.
  const size_t answer = r.err.find("\nI Server Response:Failed to connect to 127.0.0.1");
  // npos is the largest size_t, so without these checks a missing answer would still pass as
  // coming after the entry event.
  ASSERT_NE(request, std::string::npos) << r.err;
  ASSERT_NE(entered, std::string::npos) << r.err;
  ASSERT_NE(answer, std::string::npos) << r.err;
  // The entry event lies between the request and its failure, which shows that entering the game
  // does not wait for the server.
  EXPECT_LT(request, entered);
  EXPECT_LT(entered, answer);
  EXPECT_EQ(StoredAppRecord(data), R"({"playCount":{"Pomelix":1},"latestPlayApp":7})");

  r = RunPomelix(args, {}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(StoredAppRecord(data), R"({"playCount":{"Pomelix":2},"latestPlayApp":7})");
}

TEST(StartupRun, AFreshStartLoadsTheGameSceneWithoutErrors) {
  // Start-up stops without the skin table; the game scene can only load once the content has it.
  if (!std::filesystem::exists(std::filesystem::path(POMELIX_ASSETS_DIR) / "Pomelix/Config/SkinConfigs.json")) {
    GTEST_SKIP() << "the content has no Pomelix/Config/SkinConfigs.json yet";
  }
  const auto dir = TempDir("startup_scene");
  ClosedPort closed;
  RunResult r = RunPomelix(
      "--headless --frames 120 --data-dir '" + (dir / "data").string() + "' --union-url '" + closed.Url() + "'", {}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(LineAt(r.err, "I scene loaded: Pomelix_GameScene"), std::string::npos) << r.err;
  // The refused connection is logged with "I", so it does not count here; a line starting with "E
  // " fails the test whatever its subject.
  EXPECT_EQ(CountLines(r.err, "E "), 0u) << r.err;
}

TEST(StartupRun, BackgroundStaysScheduleFourteenNotificationsOnceAndResumeCancelsThem) {
  const auto dir = TempDir("notifications");
  ClosedPort closed;
  struct Case {
    const char* why;
    std::vector<std::string> script;
    // Also names the case's data directory and selects the expected number of cancels, so two
    // cases must not share a value.
    size_t pendingAtEnd;
  };
  const Case cases[] = {
      {"two pause reports, no resume: one set of 14 pending",
       {R"({"at": 1.0, "pause": true})", R"({"at": 1.2, "pause": true})", R"({"at": 1.5, "quit": true})"}, 14},
      {"pause then resume: the set is scheduled once and cancelled",
       {R"({"at": 1.0, "pause": true})", R"({"at": 1.2, "pause": true})", R"({"at": 1.5, "resume": true})",
        R"({"at": 1.7, "resume": true})", R"({"at": 2.0, "quit": true})"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto data = dir / ("data" + std::to_string(c.pendingAtEnd));
    // No frame limit is passed here; each script brings its own quit command.
    RunResult r = RunPomelix("--headless --data-dir '" + data.string() + "' --union-url '" + closed.Url() + "'",
                             c.script, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "I java: scheduleNotification "), 14u);
    // The game runs in Chinese: the texts are the table's Chinese ones for noti_tips1 and 2.
    EXPECT_NE(LineAt(r.err, R"(I java: scheduleNotification [25920,"你的水果等不及了，快回来挑战新关卡吧！","切切水果",1])"),
              std::string::npos);
    EXPECT_NE(LineAt(r.err, R"(I java: scheduleNotification [2592000,"赛道上的新钻石正在等你。","切切水果",14])"),
              std::string::npos);
    // Cancelled once at start-up, and once more per return to the foreground.
    EXPECT_EQ(CountLines(r.err, "I java: unscheduleNotification []"), c.pendingAtEnd ? 1u : 2u);
    // With exceptions off, malformed text gives a discarded value, which the next check reports
    // together with the file's text.
    const auto pending = nlohmann::json::parse(ReadAll(data / "notifications.json"), nullptr, false);
    ASSERT_TRUE(pending.is_array()) << ReadAll(data / "notifications.json");
    EXPECT_EQ(pending.size(), c.pendingAtEnd);
    if (c.pendingAtEnd) {
      EXPECT_EQ(pending[0]["delaySeconds"], 25920);
      EXPECT_EQ(pending[13]["delaySeconds"], 2592000);
      EXPECT_EQ(pending[13]["badgeNumber"], 14);
    }
  }
}

TEST(StartupRun, StateLineAndNativeMessagesFromAScript) {
  const auto dir = TempDir("startup_state");
  ClosedPort closed;
  const std::string args =
      "--headless --data-dir '" + (dir / "data").string() + "' --union-url '" + closed.Url() + "'";
  // The second message carries broken JSON on purpose: the game must log an error, ignore the
  // payload and still exit with 0.
  RunResult r = RunPomelix(args,
                           {R"({"at": 1.0, "native": {"method": "onShowVideoAdEnd", "arg": ""}})",
                            R"({"at": 1.1, "native": {"method": "onVideoAdFinished", "arg": "{broken"}})",
                            R"({"at": 1.5, "dump": true})", R"({"at": 1.6, "quit": true})"},
                           dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(LineAt(r.err, "I AdsManager OnShowVideoAdEnd"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\nE AdsManager OnVideoAdFinished: payload ignored"), std::string::npos) << r.err;
  // The script asks for one dump, and states[0] may only be read once this has passed.
  ASSERT_EQ(r.states.size(), 1u) << r.out;
  const auto& state = r.states[0];
  EXPECT_TRUE(state.contains("player"));
  ASSERT_TRUE(state["analytics"].is_array());
  // The double braces around name make params an object; a single pair would make it an array of
  // two strings.
  const nlohmann::json entered = {{"event", "Common_EnterGame"}, {"params", {{"name", "Pomelix"}}}};
  EXPECT_NE(std::find(state["analytics"].begin(), state["analytics"].end(), entered), state["analytics"].end())
      << state["analytics"].dump();

  // A native command without a method is a script error, which ends the run with exit code 2.
  RunResult bad = RunPomelix(args, {R"({"at": 0.1, "native": {"arg": "x"}})"}, dir);
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("native expects"), std::string::npos) << bad.err;
}
