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
      {"a language the game has no texts for", "--headless --frames 5 --language Klingon" + data, {},
       "--language expects English or Chinese, got Klingon"},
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

TEST(Runner, TheLanguageFlagIsStoredAndLaterStartsKeepIt) {
  const auto dir = TempDir("runner_language");
  const std::string data = " --data-dir '" + (dir / "data").string() + "'";
  struct Step {
    const char* why;
    const char* flag;
    const char* logged;
  };
  const Step steps[] = {
      {"a first start in English", " --language English", "I language: English chosen"},
      {"the next start, no flag: still English", "", "I language: English (the player's choice)"},
      {"back to Chinese by the flag", " --language Chinese", "I language: Chinese chosen"},
      {"and kept", "", "I language: Chinese (the player's choice)"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    RunResult r = RunPomelix(std::string("--headless --frames 10") + s.flag + data, {}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(s.logged), std::string::npos) << r.err.substr(0, 600);
  }
}
