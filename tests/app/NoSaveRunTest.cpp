// The built game on a store it cannot use: the player is told on screen, in a notice, that this
// session will not be saved, and the store is left as it was found.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "RunHelper.h"
#include "tests/engine/storage/StorageTestSupport.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& p) { return fs::is_regular_file(p) ? ReadAll(p) : std::string("(not a file)"); }

}  // namespace

TEST(NoSaveRun, AStoreThatCannotBeUsedIsToldOnScreenAndLeftAsItWas) {
  struct Case {
    const char* why;
    std::function<void(const fs::path& data)> spoil;
    const char* term;  // the notice's text; nullptr: no notice
  };
  const Case cases[] = {
      {"a healthy new folder needs no notice", [](const fs::path&) {}, nullptr},
      // Played on a blank level-1 record before and said nothing: the player thought the progress gone.
      {"a folder in the store's place", [](const fs::path& data) { fs::create_directories(data / "prefs.db"); },
       "save_unavailable"},
      // Moved aside before, and a fresh store started.
      {"a newer version's store",
       [](const fs::path& data) {
         engine::test::MakeDatabase(data / "prefs.db",
                                    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                                    "INSERT INTO kv VALUES ('pomelix_player_key', '{\"level\":37,\"diamonds\":900}');"
                                    "PRAGMA user_version=2;");
       },
       "save_newer_version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto dir = TempDir("nosave");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    c.spoil(data);
    const std::string before = Bytes(data / "prefs.db");
    std::vector<std::string> script = {R"({"at": 1.0, "dump": true})", R"({"at": 2.5, "dump": true})",
                                       R"({"at": 2.6, "quit": true})"};
    if (c.term) script.push_back(R"({"at": 1.5, "click": "Canvas/NoticeView/Panel/Yes/BtnOk"})");
    RunResult r = RunPomelix("--headless --data-dir '" + data.string() + "'", script, dir);
    ASSERT_EQ(r.states.size(), 2u) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.states[0]["scene"], "Pomelix_GameScene");
    const std::string told = std::string("W progress cannot be saved this session; the player is told (") +
                             (c.term ? c.term : "") + ")";
    if (c.term) {
      EXPECT_EQ(r.states[0]["dialogs"], nlohmann::json::array({"NoticeView"}));
      EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
      EXPECT_EQ(r.states[1]["dialogs"], nlohmann::json::array()) << "the notice's button closes it";
      EXPECT_EQ(r.states[1]["gameStep"], "TapToStart") << "and the level waits to be played";
      EXPECT_EQ(Bytes(data / "prefs.db"), before) << "the store was written";
    } else {
      EXPECT_EQ(r.states[0]["dialogs"], nlohmann::json::array());
      EXPECT_EQ(r.err.find("progress cannot be saved"), std::string::npos) << r.err;
    }
    fs::remove_all(dir);
  }
}
