// The built game against hostile input from outside: a union-configuration server that answers
// with deep JSON, endless or inflating bodies or forged log lines; stored records nested 50 000
// deep; odd files (a FIFO, a link to /dev/zero, a folder) where settings.json or the script
// belongs; a log file left full by earlier runs. Each run must end by itself with its usual exit
// status, say what it refused in one line and go on with defaults.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "RunReports.h"
#include "data/PlayerMan.h"
#include "engine/storage/KeyValueStore.h"
#include "shell/AppPlayerMan.h"
#include "tests/support/HostileServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using robustness::ReadAll;
using testsupport::Hostile;
using testsupport::HostileServer;

namespace {

// Gives depth opening brackets followed by as many closing ones, which is valid JSON: Deep(3) is
// "[[[]]]". The text is twice depth bytes long, so Deep(50000) is 100 000 bytes and Deep(30000) is
// 60 000; the server cases use this to land on either side of the 65536-byte cap.
std::string Deep(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

// rfind with position 0 can match only at the start of the line, so the same words quoted in the
// middle of a line do not count. That is the difference between a forged line and an escaped one.
// Lines are split at '\n' alone; a lone '\r' starts no new line.
bool HasLineStartingWith(const std::string& log, const std::string& start) {
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

struct GameRun {
  std::string outcome;  // "exit N", "signal N" or "hung"
  std::string out, err;
};

class HostileRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X in place, so this has to be a writable array
    // and dir_ is taken from it only after the call.
    char pattern[] = "/tmp/pomelix_hostile_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    data_ = dir_ / "data";
    fs::create_directories(data_);
  }
  void TearDown() override {
    // After a failure the folder stays, with the script, both output files, the log and the store
    // in it for a look at what the run did.
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // A headless run with a script that waits 20 s of game time (the network has until then;
  // headless frames wait for it a little), dumps the state and quits.
  GameRun Play(std::vector<std::string> extra, const std::string& script = "") {
    const fs::path scriptFile = dir_ / "script.jsonl";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the child opens it. A caller that names its own script gets no default one.
    if (script.empty()) std::ofstream(scriptFile) << "{\"at\": 20, \"dump\": true}\n{\"at\": 20.1, \"quit\": true}\n";
    std::vector<std::string> args = {"--headless", "--seed", "1", "--assets", POMELIX_ASSETS_DIR, "--data-dir",
                                     data_.string(), "--script", script.empty() ? scriptFile.string() : script};
    args.insert(args.end(), extra.begin(), extra.end());
    // GameProcess truncates both files on opening, so a test that plays several times reads only
    // the latest run's output.
    robustness::GameProcess game(args, dir_ / "out.txt", dir_ / "err.txt");
    EXPECT_TRUE(game.started());
    GameRun run;
    // Outcome() knows the exit status only once WaitFor has reaped the child, so the wait has to
    // come first. The 120 s are real time, unlike the script's 20 s of game time.
    run.outcome = game.WaitFor(120s) ? game.Outcome() : "hung";
    // Does nothing to a run that has ended. A hung one is killed and reaped here, so it no longer
    // writes to the two files when they are read below.
    game.Kill();
    run.out = ReadAll(dir_ / "out.txt");
    run.err = ReadAll(dir_ / "err.txt");
    return run;
  }

  // Takes the rest of the first line holding "STATE "; the 6 is the length of that marker. Without
  // the marker the result is null, and text that does not parse gives a discarded value instead of
  // an exception. Neither is an object, so callers check is_object() before they index into it.
  nlohmann::json State(const GameRun& run) {
    const size_t at = run.out.find("STATE ");
    if (at == std::string::npos) return nullptr;
    return nlohmann::json::parse(run.out.substr(at + 6, run.out.find('\n', at) - at - 6), nullptr, false);
  }

  // Plants a record in the prefs.db of the data folder the child is given. It has to run before
  // Play(), and data_ has to exist by then.
  void Store(const std::string& key, const std::string& value) {
    auto store = engine::KeyValueStore::Open(data_ / "prefs.db");
    ASSERT_TRUE(store && store->IsOpen());
    ASSERT_TRUE(store->SetString(key, value));
  }

  // data_ lies inside dir_, while the script and the output files sit beside it. A test can
  // therefore empty data_ between runs without touching those.
  fs::path dir_, data_;
};

struct ServerCase {
  const char* name;
  Hostile kind;
  std::string body;
  // Text starting with "failed:" is completed by the test with "E http: " and the server's
  // address, which is known only once the server is up. Other text is searched for as it stands.
  const char* line;  // a line the log must hold
  const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ServerCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const ServerCase& c, std::ostream* out) { *out << c.name; }

// HostileRun already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HostileServerRun : public HostileRun, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(HostileServerRun, TheGamePlaysOnWithItsBuiltInIntervals) {
  const ServerCase& c = GetParam();
  SCOPED_TRACE(c.reason);
  // Created before Play() and destroyed at the end of the test, so the server exists for the
  // child's whole life.
  HostileServer server(c.kind, c.body, 4, 60s);
  const GameRun run = Play({"--union-url", server.Url()});
  ASSERT_EQ(run.outcome, "exit 0") << run.err.substr(0, 4000);
  // Shows that the game did ask the server, so the checks below are about a run that met the
  // hostile answer.
  EXPECT_GE(server.Requests(), 1);
  // A passed bound is an error line naming the address.
  const std::string said = std::string(c.line).rfind("failed:", 0) == 0 ? "E http: " + server.Url() + " " + c.line : c.line;
  EXPECT_NE(run.err.find(said), std::string::npos) << run.err.substr(0, 4000);
  const nlohmann::json state = State(run);
  ASSERT_TRUE(state.is_object()) << run.out.substr(0, 2000);
  EXPECT_EQ(state["scene"], "Pomelix_GameScene");
  // Nothing from the answer reaches the log whole: every line is bounded.
  std::istringstream lines(ReadAll(data_ / "pomelix.log"));
  // ASSERT stops at the first line that is too long, and that line is printed only up to 200
  // characters, so a failure does not flood the test's own output.
  for (std::string line; std::getline(lines, line);) ASSERT_LE(line.size(), 8300u) << line.substr(0, 200);
}

// The fixed text around the brackets adds 19 bytes: DeepJson sends 100 019 bytes and is stopped by
// the size cap, DeepJsonWithinTheCap sends 60 019 and gets as far as the depth check.
// PlainTenMegabytes is 10 << 20 = 10 485 760 spaces.
const ServerCase kServerCases[] = {
    {"DeepJson", Hostile::Body, "{\"shortInterval\": " + Deep(50000) + "}", "failed: answer larger than 65536 bytes",
        "100 KB nested 50 000 deep (building the error's text recursed once per level and overflowed the stack) is "
        "more than a configuration answer may be"},
    {"DeepJsonWithinTheCap", Hostile::Body, "{\"shortInterval\": " + Deep(30000) + "}",
        "E union configuration ignored: not a JSON object: nested deeper than 100 levels",
        "within the size cap the depth bound refuses it before anything recurses"},
    {"EndlessChunked", Hostile::EndlessChunked, "", "failed: answer larger than 65536 bytes",
        "an endless body grew the process by gigabytes"},
    {"GzipBomb", Hostile::GzipBomb, "", "failed: answer larger than 65536 bytes",
        "a little gzip inflating to gigabytes took the memory and froze a frame for seconds"},
    {"PlainTenMegabytes", Hostile::NoLength, std::string(10 << 20, ' '), "failed: answer larger than 65536 bytes",
        "a large plain body, no Content-Length"},
};

// Puts the case's name in the test's name in place of an index. GoogleTest needs these names to be
// unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Servers, HostileServerRun, ::testing::ValuesIn(kServerCases),
    [](const ::testing::TestParamInfo<ServerCase>& p) { return std::string(p.param.name); });

TEST_F(HostileRun, AnAnswerCannotForgeLogLines) {
  HostileServer server(Hostile::Body, "{\"shortInterval\": 30}\nE key-value store: cannot write\r\nW forged", 4, 60s);
  const GameRun run = Play({"--union-url", server.Url()});
  ASSERT_EQ(run.outcome, "exit 0") << run.err.substr(0, 4000);
  const std::string log = ReadAll(data_ / "pomelix.log");
  // The doubled backslashes stand for a backslash and a letter in the log: the answer's line
  // breaks must appear as visible \n and \r\n, with the whole answer on one line.
  EXPECT_NE(log.find("I Server Response:{\"shortInterval\": 30}\\nE key-value store: cannot write\\r\\nW forged"),
            std::string::npos) << log.substr(0, 4000);
  EXPECT_FALSE(HasLineStartingWith(log, "E key-value store")) << log.substr(0, 4000);
  EXPECT_FALSE(HasLineStartingWith(run.err, "W forged")) << run.err.substr(0, 4000);
}

TEST_F(HostileRun, AHugeAnswerIsLoggedAsAnExcerpt) {
  // The pad text has 9 bytes before the x's and 2 after, so the answer is 60 011 bytes, the number
  // expected in the cut mark below. It stays under the 65536-byte cap; a larger one would be
  // refused and never logged as a response.
  HostileServer server(Hostile::Body, "{\"pad\": \"" + std::string(60000, 'x') + "\"}", 4, 60s);
  const GameRun run = Play({"--union-url", server.Url()});
  ASSERT_EQ(run.outcome, "exit 0") << run.err.substr(0, 4000);
  EXPECT_NE(run.err.find("I Server Response:{\"pad\": \"xxx"), std::string::npos) << run.err.substr(0, 4000);
  EXPECT_NE(run.err.find("[cut, 60011 bytes]"), std::string::npos) << run.err.substr(0, 4000);
  // 30 KiB is about half of the answer, so a log holding a whole copy could not pass.
  EXPECT_LT(fs::file_size(data_ / "pomelix.log"), 30u * 1024) << "the answer went into the log whole";
}

TEST_F(HostileRun, DeepStoredRecordsAreKeptAsideAndTheGameStarts) {
  struct Row {
    std::string key, backup, line;
    const char* reason;
  };
  const Row rows[] = {
      {AppPlayerMan::PLAYER_KEY, AppPlayerMan::BACKUP_KEY, "is unreadable (not a JSON object: nested deeper than 100 levels)",
          "the multi-title record: its error text serialised the deep value, a crash at every start"},
      {Pomelix::PlayerMan::PLAYER_KEY, Pomelix::PlayerMan::BACKUP_KEY,
          "player record unreadable (not a JSON object: nested deeper than 100 levels)", "the player record"},
  };
  // The same text is stored under either key. Both nested values are 50 000 deep, far past the 100
  // levels named in the expected messages.
  const std::string deep = "{\"playCount\": {\"Pomelix\": " + Deep(50000) + "}, \"level\": " + Deep(50000) + "}";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason);
    // Each row starts from an empty store, so the first row's record cannot affect the second. The
    // folder is made again because Store() opens prefs.db inside it.
    fs::remove_all(data_);
    fs::create_directories(data_);
    Store(row.key, deep);
    const GameRun run = Play({});
    ASSERT_EQ(run.outcome, "exit 0") << run.err.substr(0, 4000);
    EXPECT_NE(run.err.find(row.line), std::string::npos) << run.err.substr(0, 4000);
    const nlohmann::json state = State(run);
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["level"]["id"], 1) << "a new record starts at level 1";
    // Opened only after Play() has seen the child end, so this reads what the run left behind. The
    // backup must equal the stored text byte for byte.
    auto store = engine::KeyValueStore::Open(data_ / "prefs.db");
    EXPECT_EQ(store->GetString(row.backup), deep) << "the unreadable record must be kept whole";
  }
}

struct OddFile {
  const char* name;
  // A plain function pointer, so the lambdas in the table may not capture anything. It creates the
  // file at the given path, which must still be free.
  void (*make)(const fs::path& where);
  // Starts with a space when the file is refused for what it is, and with a colon when it cannot
  // be opened; the settings test chooses its wording by that first character.
  const char* error;  // after the path
  const char* reason;
};

void PrintTo(const OddFile& c, std::ostream* out) { *out << c.name; }

// The script test takes entries 0 and 1 by index, so a row added in front or a new order changes
// which files it tries.
const OddFile kOddFiles[] = {
    {"Fifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, " is not a regular file",
        "reading a FIFO nobody writes to waits for ever, before the first frame"},
    {"LinkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, " is not a regular file",
        "an endless device read 2 GB and aborted"},
    {"Folder", [](const fs::path& p) { fs::create_directory(p); }, " is not a regular file", "a folder in its place"},
    {"DanglingLink", [](const fs::path& p) { fs::create_symlink("/nonexistent/settings.json", p); },
        ": No such file or directory", "a link to nothing is a file in the way, not a missing file"},
    {"TooLarge", [](const fs::path& p) { std::ofstream(p) << "{\"FeedBackEmail\": \"" << std::string(200000, 'a') << "\"}"; },
        " is larger than 65536 bytes", "settings are a few lines; 200 KB is not settings"},
};

class OddSettingsRun : public HostileRun, public ::testing::WithParamInterface<OddFile> {};

TEST_P(OddSettingsRun, IsNamedInAnErrorAndStartUpGoesOnWithDefaults) {
  const OddFile& c = GetParam();
  SCOPED_TRACE(c.reason);
  const fs::path settings = data_ / "settings.json";
  c.make(settings);
  const GameRun run = Play({});
  ASSERT_EQ(run.outcome, "exit 0") << run.err.substr(0, 4000);
  // DanglingLink expects "E settings: cannot open <path>: No such file or directory", while Fifo
  // expects "E settings: <path> is not a regular file".
  EXPECT_NE(run.err.find("E settings: " + std::string(c.error[0] == ':' ? "cannot open " : "") + settings.string() + c.error),
            std::string::npos) << run.err.substr(0, 4000);
  EXPECT_NE(run.err.find("; built-in values kept"), std::string::npos);
  EXPECT_TRUE(State(run).is_object());
}

INSTANTIATE_TEST_SUITE_P(Files, OddSettingsRun, ::testing::ValuesIn(kOddFiles),
    [](const ::testing::TestParamInfo<OddFile>& p) { return std::string(p.param.name); });

// Unlike an odd settings.json, an odd script ends the run: exit status 2 and an error naming the
// file, with no defaults to fall back on.
TEST_F(HostileRun, AnOddScriptFileIsRefusedAtOnce) {
  const OddFile rows[] = {kOddFiles[0], kOddFiles[1]};
  for (const OddFile& row : rows) {
    SCOPED_TRACE(row.reason);
    // Each row gets its own file name, such as script-Fifo, since both files stay in dir_ until
    // the test is over.
    const fs::path script = dir_ / (std::string("script-") + row.name);
    row.make(script);
    const GameRun run = Play({}, script.string());
    EXPECT_EQ(run.outcome, "exit 2") << run.err.substr(0, 4000);
    EXPECT_NE(run.err.find("E script: " + script.string() + row.error), std::string::npos) << run.err.substr(0, 4000);
  }
}

TEST_F(HostileRun, AFullLogFromEarlierRunsIsRotatedNotGrown) {
  const fs::path log = data_ / "pomelix.log";
  // Writes 5 242 880 x's and a newline, 5 242 881 bytes in all. The old log must turn up as
  // pomelix.log.1 at exactly that size, which shows it was moved aside before the run wrote
  // anything to it.
  std::ofstream(log) << std::string(5 << 20, 'x') << '\n';
  const GameRun run = Play({});
  ASSERT_EQ(run.outcome, "exit 0") << run.err.substr(0, 4000);
  EXPECT_EQ(fs::file_size(data_ / "pomelix.log.1"), (5u << 20) + 1);
  EXPECT_LT(fs::file_size(log), 1u << 20);
  EXPECT_NE(ReadAll(log).find("I pomelix starting"), std::string::npos);
}

}  // namespace
