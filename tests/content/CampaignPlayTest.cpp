// The shipped campaign played through the built game by its bot, from a fresh start and in play
// order: every level is won at the first try, keeps a fair part of the body's width, and takes
// as long as a level should. Under the sanitizers (ten times slower) the first block of levels
// in order stands for the rest; the Release run plays them all.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/app/RunHelper.h"

namespace {

constexpr double kDumpEvery = 0.2;         // seconds of game time between state dumps
constexpr int kSecondsPerLevel = 45;       // frame budget: play, result screen, scene load
constexpr double kMinWidthLeft = 0.5;      // a level must not force away more than half the width
constexpr double kMinSeconds = 10, kMaxSeconds = 25;  // from the start swipe to the finish
// A simulated wall clock that follows game time: interstitials then come at the same moments in
// every run, so the levels start in the same phases and the run is repeatable.
constexpr const char* kClockMs = "1767225600000";
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSanitizedLevels = 12;  // the first look's levels and two of the next
#endif

int ShippedLevels() {
  std::ifstream in(std::string(POMELIX_ASSETS_DIR) + "/Pomelix/Config/LevelConfigs.json");
  const nlohmann::json levels = nlohmann::json::parse(in, nullptr, false);
  return levels.is_array() ? static_cast<int>(levels.size()) : 0;
}

// A level's first attempt, as the state dumps show it.
struct Attempt {
  double startWidth = 0;   // body width when the level was first seen
  double startTime = -1;   // game time of the first dump in play
  double winTime = -1;     // game time of the first dump after the finish
  double winWidth = 0;
  bool lostFirst = false;  // the first attempt ended in a loss
  double lastTime = -1;    // the last dump in play: the run quits on the final win before the next
  double lastWidth = 0;
};

std::map<int, Attempt> Attempts(const std::vector<nlohmann::json>& states) {
  std::map<int, Attempt> out;
  for (const nlohmann::json& s : states) {
    if (!s.is_object() || !s.contains("level") || !s["level"].is_object() || !s.contains("body") || !s["body"].is_object()) {
      continue;
    }
    const int id = s["level"].value("id", 0);
    const std::string step = s.value("gameStep", "");
    const double width = s["body"]["size"][0].get<double>();
    const double time = s.value("time", 0.0);
    auto [it, fresh] = out.try_emplace(id);
    Attempt& a = it->second;
    if (fresh) a.startWidth = width;
    if (a.winTime >= 0 || a.lostFirst) continue;
    if (step == "Start") {
      if (a.startTime < 0) a.startTime = time;
      a.lastTime = time;
      a.lastWidth = width;
    }
    if (step == "End") a.lostFirst = true;
    if (step == "Win") {
      a.winTime = time;
      a.winWidth = width;
    }
  }
  return out;
}

TEST(Campaign, TheBotWinsEveryLevelInPlayOrderFromAFreshStart) {
  const int shipped = ShippedLevels();
  ASSERT_GT(shipped, 0) << "no level list";
#if defined(__SANITIZE_ADDRESS__)
  const int levels = std::min(shipped, kSanitizedLevels);
  const std::string stop = levels < shipped ? " --levels " + std::to_string(levels) : "";
#else
  const int levels = shipped;
  const std::string stop;
#endif
  const auto dir = apptest::TempDir("campaign");
  std::vector<std::string> script;
  for (double t = kDumpEvery; t < levels * kSecondsPerLevel; t += kDumpEvery) {
    script.push_back("{\"at\": " + std::to_string(t) + ", \"dump\": true}");
  }
  const apptest::RunResult r = apptest::RunPomelix(
      "--headless --autoplay --seed 1 --clock-ms " + std::string(kClockMs) + " --frames " +
          std::to_string(levels * kSecondsPerLevel * 60) + stop + " --data-dir '" + (dir / "data").string() + "'",
      script, dir);
  const std::string tail = r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
  ASSERT_EQ(r.exitCode, 0) << tail;
  if (levels == shipped) {
    EXPECT_NE(r.err.find("I autoplay: every level won (" + std::to_string(levels) + " wins, 0 losses)"),
              std::string::npos)
        << tail;
  } else {
    EXPECT_NE(r.err.find("I metrics: " + std::to_string(levels) + " levels played, stopping"), std::string::npos) << tail;
  }
  const std::map<int, Attempt> attempts = Attempts(r.states);
  for (int id = 1; id <= levels; ++id) {
    SCOPED_TRACE("Level" + std::to_string(id));
    const auto it = attempts.find(id);
    ASSERT_NE(it, attempts.end()) << "never played";
    Attempt a = it->second;
    // The run stops on the last win before a dump after it: the bot's word, or the booked pass.
    const bool lastWon = r.err.find("I autoplay: level " + std::to_string(id) + " won") != std::string::npos ||
                         r.err.find("I trackEvent:Pomelix_LevelPass,param:{\"level\":\"" + std::to_string(id) + "\"}") !=
                             std::string::npos;
    if (a.winTime < 0 && id == levels && lastWon) {
      a.winTime = a.lastTime;
      a.winWidth = a.lastWidth;
    }
    EXPECT_FALSE(a.lostFirst) << "lost at the first try";
    EXPECT_EQ(r.err.find("W autoplay: level " + std::to_string(id) + " lost"), std::string::npos);
    if (a.winTime < 0) {
      ADD_FAILURE() << "no finish seen";
      continue;
    }
    EXPECT_GE(a.winWidth, kMinWidthLeft * a.startWidth) << "width left " << a.winWidth << " of " << a.startWidth;
    const double seconds = a.winTime - a.startTime;
    EXPECT_GE(seconds, kMinSeconds - kDumpEvery);
    EXPECT_LE(seconds, kMaxSeconds + kDumpEvery);
  }
}

}  // namespace
