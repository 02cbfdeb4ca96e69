/*
 * Starts the game through RunPomelix with a command line and JSON script lines, then checks the
 * exit code, the text in out and err, and the state dumps parsed into states. Each test takes a
 * TempDir under its own name and, apart from the case that tests an empty folder argument, points
 * --data-dir inside it, so saved preferences do not pass from one test to another. Only the
 * language test reuses its data folder on purpose, across several runs in a fixed order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunHelper.h"

using namespace apptest;

TEST(Runner, HeadlessScriptDumpsStateLines) {
  const auto dir = TempDir("runner");
  RunResult r = RunPomelix("--headless --frames 60 --data-dir '" + (dir / "data").string() + "' --scene Demo",
                           {R"({"at": 0.5, "dump": true})", R"({"at": 0.75, "clock": 1000})", R"({"at": 1.0, "dump": true})"},
                           dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Fatal, because the lines below index states[0] and states[1]. The script has three lines but
  // only the two dumps produce a state; the clock command adds none.
  ASSERT_EQ(r.states.size(), 2u) << r.out;
  EXPECT_EQ(r.states[0]["scene"], "Demo");
  // Game time runs at 60 frames a second, so 0.5 s is frame 30 and 1.0 s is frame 60. The second
  // is also the last frame allowed by --frames 60, so a command due at the very end of the run
  // must still be carried out.
  EXPECT_EQ(r.states[0]["frame"], 30);
  EXPECT_EQ(r.states[1]["frame"], 60);
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "pomelix.log"));
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.db"));
}

// The level kit's schema is this output: the game's own components with their declared traits.
TEST(Runner, DumpComponentsDescribesTheRegisteredGameAndStops) {
  const auto dir = TempDir("runner_dump");
  RunResult r = RunPomelix("--dump-components - --data-dir '" + (dir / "data").string() + "'", {}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Parsed with exceptions off, so bad text gives a discarded value that the next line can report.
  // The whole of out must be one JSON document: a stray log line printed there would fail the
  // test.
  const nlohmann::json all = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(all.is_discarded()) << r.out.substr(0, 200);
  const nlohmann::json& hammer = all["components"]["HammerComponent"];
  EXPECT_EQ(hammer["motion"], "sweeps");
  // Compared as parsed JSON, so key order and spacing do not matter but the number does: a float
  // default widened to 0.6000000238 in the output would not equal 0.6.
  EXPECT_EQ(hammer["fields"]["waitTime"], nlohmann::json::parse(R"({"kind": "float", "default": 0.6})"));
  EXPECT_EQ(all["components"]["GoldRotate"]["motion"], "inPlace");
  EXPECT_EQ(all["tags"]["Obstacle"]["trigger"], nlohmann::json::array({"PomelixPlayer"}));
  EXPECT_EQ(all["tags"]["Bullet"]["collision2d"], nlohmann::json::array({"StoneComponent"}));
  // Components of every layer are there, the screens' included.
  for (const char* name : {"BoxCollider", "Button", "FruitLevelComponent", "PomelixWheelComponent", "TitleButton"}) {
    EXPECT_TRUE(all["components"].contains(name)) << name;
  }
  EXPECT_EQ(r.err.find("scene loaded"), std::string::npos) << "it stops before the first frame";
}

TEST(Runner, BadScriptsAndFlagsStopWithANonZeroExit) {
  const auto dir = TempDir("runner_bad");
  struct Case {
    const char* why;
    std::string args;
    std::vector<std::string> script;
    // A piece of text that must appear in err. It ties the failure to its cause, since a run
    // stopped by some other fault would also exit with a non-zero code.
    std::string expect;
  };
  // The leading space lets this be appended straight after any flags, and the quotes keep a path
  // with spaces as one argument.
  const std::string data = " --data-dir '" + (dir / "data").string() + "'";
  const Case cases[] = {
      {"malformed line", "--headless --frames 10" + data, {R"({"at": 0, "dump": true})", "{not json"}, "line 2"},
      {"unknown command", "--headless --frames 10" + data, {R"({"at": 0, "dance": true})"}, "unknown command"},
      {"missing time", "--headless --frames 10" + data, {R"({"dump": true})"}, "line 1: needs \"at\""},
      {"two commands", "--headless --frames 10" + data, {R"({"at": 1, "dump": true, "quit": true})"}, "more than one"},
      {"bad flag", "--headless --framez 10" + data, {}, "unknown flag --framez"},
      {"bad screen", "--headless --screen 10x" + data, {}, "--screen expects"},
      {"a first scene that is not there: nothing to run", "--headless --frames 10 --scene NoSuchScene" + data, {},
       "start-up stopped: the first scene NoSuchScene could not be loaded"},
      {"no level to stop after", "--headless --levels 0" + data, {}, "--levels expects"},
      {"component description that cannot be written",
       "--dump-components '" + (dir / "no" / "such" / "schema.json").string() + "'" + data, {},
       "--dump-components: cannot write"},
      {"a language the game has no texts for", "--headless --frames 5 --language Klingon" + data, {},
       "--language expects English or Chinese, got Klingon"},
      {"metrics file that cannot be made", "--headless --frames 5 --metrics '" + (dir / "no" / "such" / "m").string() + "'" + data,
       {}, "metrics: cannot write"},
      // Each of these used to exit 0 having done something else than asked.
      {"an empty data folder used the player's real save folder", "--headless --frames 10 --data-dir ''", {},
       "--data-dir expects a folder"},
      {"an empty content folder", "--headless --frames 10 --assets ''" + data, {}, "--assets expects a folder"},
      {"a folder as the script ran no script", "--headless --frames 10 --script '" + dir.string() + "'" + data, {},
       "is a folder, not a file"},
      {"a content folder that is not there said only \"resource not found\"", "--headless --frames 10 --assets '" +
       (dir / "nonexistent").string() + "'" + data, {}, "looked in: " + (dir / "nonexistent").string()},
      {"measurements written to a full disk were lost", "--headless --frames 5 --metrics /dev/full" + data, {},
       "metrics: cannot write /dev/full: No space left on device"},
      {"quit false quit", "--headless --frames 30" + data, {R"({"at": 0, "quit": false})"}, "script line 1: quit expects true"},
      {"pause false paused", "--headless --frames 30" + data, {R"({"at": 0, "pause": false})"}, "script line 1: pause expects true"},
  };
  // Where an empty --data-dir would have led: the test's own stand-in for the user's data folder.
  const auto home = dir / "xdg";
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RunResult r = RunPomelix(c.args, c.script, dir);
    EXPECT_NE(r.exitCode, 0);
    // EXPECT, not ASSERT: one failing case lets the others run, and the unsetenv after the loop is
    // still reached.
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
  }
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_FALSE(std::filesystem::exists(home / "pomelix")) << "a refused run touched the default data folder";
}

TEST(Runner, StateShowsTheStandInAdCoveringTheGame) {
  const auto dir = TempDir("runner_ad");
  // 150 frames last 2.5 s, so the dump at 2.0 s falls inside the run. The clicks depend on each
  // other: the store is opened at 1.1 s and has 0.4 s, or 24 frames, to appear before its video
  // button is pressed.
  RunResult r = RunPomelix("--headless --frames 150 --seed 1 --data-dir '" + (dir / "data").string() + "'",
                           {R"({"at": 1.0, "dump": true})", R"({"at": 1.1, "click": "Canvas/Skin"})",
                            R"({"at": 1.5, "click": "Canvas/SkinView/Panel/Bottom/FreeDiamonds/BtnVideo"})",
                            R"({"at": 2.0, "dump": true})"},
                           dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.states.size(), 2u) << r.out;
  // The level's banner; no full-screen ad, so nothing of the ad's to press.
  EXPECT_EQ(r.states[0]["ad"]["screen"], "None") << r.states[0]["ad"];
  EXPECT_EQ(r.states[0]["ad"]["banner"], "bottom");
  EXPECT_TRUE(r.states[0]["ad"]["close"].is_null());
  // The store's free-diamonds video plays; headless nobody presses, so its buttons have no place.
  EXPECT_EQ(r.states[1]["ad"]["screen"], "RewardedVideo") << r.states[1]["ad"];
  EXPECT_TRUE(r.states[1]["ad"]["skip"].is_null());
  // get<std::string>() throws if the value is not text, so this checks the type as well as the
  // content.
  EXPECT_FALSE(r.states[1]["ad"]["placement"].get<std::string>().empty());
}

TEST(Runner, TheLanguageFlagIsStoredAndLaterStartsKeepIt) {
  const auto dir = TempDir("runner_language");
  const std::string data = " --data-dir '" + (dir / "data").string() + "'";
  struct Step {
    const char* why;
    const char* flag;
    const char* logged;
  };
  // The order matters: a step without a flag expects the language stored by the step before it.
  // The two wordings in the log tell a language just set by the flag from one read back.
  const Step steps[] = {
      {"a first start in English", " --language English", "I language: English chosen"},
      {"the next start, no flag: still English", "", "I language: English (the player's choice)"},
      {"back to Chinese by the flag", " --language Chinese", "I language: Chinese chosen"},
      {"and kept", "", "I language: Chinese (the player's choice)"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    // A new run of the game over the same data folder, so the choice can only reach the next step
    // through what was saved there.
    RunResult r = RunPomelix(std::string("--headless --frames 10") + s.flag + data, {}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(s.logged), std::string::npos) << r.err.substr(0, 600);
  }
}
