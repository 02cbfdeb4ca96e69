#include <gtest/gtest.h>

#include "RunHelper.h"

using namespace apptest;

TEST(Runner, HeadlessScriptDumpsStateLines) {
  const auto dir = TempDir("runner");
  RunResult r = RunPomelix("--headless --frames 60 --data-dir '" + (dir / "data").string() + "' --scene Demo",
                           {R"({"at": 0.5, "dump": true})", R"({"at": 0.75, "clock": 1000})", R"({"at": 1.0, "dump": true})"},
                           dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.states.size(), 2u) << r.out;
  EXPECT_EQ(r.states[0]["scene"], "Demo");
  EXPECT_EQ(r.states[0]["frame"], 30);
  EXPECT_EQ(r.states[1]["frame"], 60);
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "pomelix.log"));
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.db"));
}

TEST(Runner, BadScriptsAndFlagsStopWithANonZeroExit) {
  const auto dir = TempDir("runner_bad");
  struct Case {
    const char* why;
    std::string args;
    std::vector<std::string> script;
    const char* expect;
  };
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
      {"metrics file that cannot be made", "--headless --frames 5 --metrics '" + (dir / "no" / "such" / "m").string() + "'" + data,
       {}, "metrics: cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RunResult r = RunPomelix(c.args, c.script, dir);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
  }
}

TEST(Runner, StateShowsTheStandInAdCoveringTheGame) {
  const auto dir = TempDir("runner_ad");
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
  EXPECT_FALSE(r.states[1]["ad"]["placement"].get<std::string>().empty());
}
