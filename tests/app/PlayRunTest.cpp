// The built game played end to end: a scripted run of level 1 with a cut, the bot through every
// shipped level from a fresh start, and the play commands' script errors.

#include <gtest/gtest.h>

#include <fstream>

#include "RunHelper.h"
#include "engine/storage/KeyValueStore.h"

using namespace apptest;

namespace {

int ShippedLevels() {
  std::ifstream in(std::string(POMELIX_ASSETS_DIR) + "/Pomelix/Config/LevelConfigs.json");
  const nlohmann::json levels = nlohmann::json::parse(in, nullptr, false);
  return levels.is_array() ? static_cast<int>(levels.size()) : 0;
}

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
  return n;
}

// Level 1 (body speed 10): straight into the first wall at z 20, which cuts the right part off;
// then round the walls at z 38 (right) and 56 (left), past the pillar at 68 and through the gate
// at 80 to the finish at 100.
TEST(PlayRun, Level1IsCutByItsFirstWallAndWon) {
  const auto dir = TempDir("play_level1");
  const std::string data = " --data-dir '" + (dir / "data").string() + "'";
  RunResult r = RunPomelix("--headless --seed 3" + data,
                           {
                               R"({"at": 1.0, "drag": {"from": [360, 400], "to": [380, 400], "seconds": 0}})",
                               R"({"at": 3.3, "drag": {"from": [360, 400], "to": [300, 400], "seconds": 0.3}})",
                               R"({"at": 3.45, "dump": true})",
                               R"({"at": 5.0, "drag": {"from": [300, 400], "to": [445, 400], "seconds": 0.4}})",
                               R"({"at": 8.1, "drag": {"from": [445, 400], "to": [355, 400], "seconds": 0.3}})",
                               R"({"at": 11.6, "dump": true})",
                               R"({"at": 11.7, "quit": true})",
                           },
                           dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(CountOf(r.err, "I player current width:1.2, total width:1.2"), 1) << r.err;
  EXPECT_EQ(CountOf(r.err, "I cut x:"), 1);
  EXPECT_EQ(CountOf(r.err, "I offsetY:"), 1);
  EXPECT_NE(r.err.find("I trackEvent:Pomelix_LevelPass,param:{\"level\":\"1\"}"), std::string::npos);
  EXPECT_EQ(r.err.find("LevelFail"), std::string::npos);
  ASSERT_EQ(r.states.size(), 2u) << r.out;
  // After the cut: the body keeps x -0.6 .. 0.29, just outside the wall's edge at 0.3.
  const nlohmann::json& cut = r.states[0];
  EXPECT_EQ(cut["gameStep"], "Start");
  EXPECT_NEAR(cut["body"]["size"][0].get<double>(), 0.89, 0.01);
  const nlohmann::json& won = r.states[1];
  EXPECT_EQ(won["gameStep"], "Win");
  EXPECT_EQ(won["player"]["level"], 2) << "level 2 is stored";
  EXPECT_GT(won["goldCount"].get<int>(), 0);
  bool passTracked = false;
  for (const auto& e : won["analytics"]) passTracked |= e["event"] == "Pomelix_LevelPass";
  EXPECT_TRUE(passTracked);
}

// The bot from a fresh start: every shipped level, in order, each won at the first try.
class BotRun : public ::testing::TestWithParam<int> {};

TEST_P(BotRun, WinsEveryShippedLevel) {
  const int levels = ShippedLevels();
  ASSERT_GT(levels, 0);
  const auto dir = TempDir("autoplay_" + std::to_string(GetParam()));
  // A budget of 60 s a level: play (up to 25 s), the result screen, the chest room, an interstitial
  // and the next scene. The wall clock is fixed: trials and offers follow it, and with them the skin
  // the bot wears on a level, so the run is the same on any day.
  const std::string flags = "--headless --autoplay --clock-ms 1767225600000 --frames " +
                            std::to_string(levels * 60 * 60) + " --seed " + std::to_string(GetParam());
  RunResult r = RunPomelix(flags + " --data-dir '" + (dir / "data").string() + "'", {}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
  EXPECT_NE(r.err.find("I autoplay: every level won (" + std::to_string(levels) + " wins, 0 losses)"),
            std::string::npos)
      << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
  for (int level = 1; level <= levels; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(CountOf(r.err, "I trackEvent:Pomelix_LevelPass,param:{\"level\":\"" + std::to_string(level) + "\"}"), 1);
    EXPECT_EQ(CountOf(r.err, "I autoplay: level " + std::to_string(level) + " won"), 1);
  }
  EXPECT_EQ(r.err.find("Pomelix_LevelFail"), std::string::npos);
}

#if defined(__SANITIZE_ADDRESS__)
// Ten times slower under the sanitizers: instead of whole campaigns, levels of every look and
// the last one, each alone from a stored record at that level (the campaign test plays the
// first levels in order).
class BotLevel : public ::testing::TestWithParam<int> {};

TEST_P(BotLevel, WinsTheLevelFromAStoredRecord) {
  const int level = GetParam();
  ASSERT_LE(level, ShippedLevels()) << "the sample names a level that is not shipped";
  const auto dir = TempDir("autoplay_level" + std::to_string(level));
  {
    auto store = engine::KeyValueStore::Open(dir / "data" / "prefs.db");
    ASSERT_TRUE(store->IsOpen());
    ASSERT_TRUE(store->SetString("pomelix_player_key", "{\"level\": " + std::to_string(level) +
                                                           ", \"currentSkinId\": 1, \"skinMap\": {\"1\": true}}"));
  }
  RunResult r = RunPomelix("--headless --autoplay --levels 1 --frames " + std::to_string(45 * 60) +
                               " --seed 7 --data-dir '" + (dir / "data").string() + "'",
                           {}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
  EXPECT_EQ(CountOf(r.err, "I trackEvent:Pomelix_LevelPass,param:{\"level\":\"" + std::to_string(level) + "\"}"), 1)
      << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
  EXPECT_EQ(r.err.find("Pomelix_LevelFail"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sample, BotLevel, ::testing::Values(13, 24, 35, 46, 57, 68, 79, 90, 100));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BotRun);
#else
INSTANTIATE_TEST_SUITE_P(Seeds, BotRun, ::testing::Values(1, 7, 2024));
#endif

TEST(PlayRun, BadPlayCommandsStopTheScript) {
  const auto dir = TempDir("play_bad");
  struct Case {
    const char* why;
    std::string line;
    const char* expect;
  };
  const Case cases[] = {
      {"a touch phase that does not exist", R"({"at": 0, "touch": "tap", "x": 1, "y": 2})", "touch expects"},
      {"a touch without a place", R"({"at": 0, "touch": "down"})", "touch needs \"x\" and \"y\""},
      {"a drag without its end", R"({"at": 0, "drag": {"from": [1, 2]}})", "drag expects"},
      {"a drag of negative length", R"({"at": 0, "drag": {"from": [1, 2], "to": [3, 4], "seconds": -1}})",
       "seconds must be"},
      {"a click on nothing", R"({"at": 0.5, "click": "Canvas/NoSuchButton"})", "click Canvas/NoSuchButton: "},
      {"a click without a path", R"({"at": 0, "click": 3})", "click expects an object path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RunResult r = RunPomelix("--headless --frames 120 --data-dir '" + (dir / "data").string() + "'", {c.line}, dir);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
  }
}

TEST(PlayRun, AClickPressesAButtonOfTheGameScene) {
  const auto dir = TempDir("play_click");
  RunResult r = RunPomelix("--headless --frames 90 --data-dir '" + (dir / "data").string() + "'",
                           {R"({"at": 1.0, "click": "Canvas/TopUI/Setting"})"}, dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("I SettingComponent.CreateAndPop()"), std::string::npos) << r.err;
}

}  // namespace
