// The game killed (SIGKILL) at random moments while the bot plays, over and over in one data
// folder: after every kill the store opens as it is, the player record reads, the level never
// goes back and no diamond that the run reported as saved is gone.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "RunReports.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMan.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;
using robustness::LastReported;
using robustness::Progress;
using robustness::ReadAll;

namespace {

constexpr int kKills = 50;

bool HasEvent(const fs::path& metrics, const std::string& kind) {
  std::ifstream in(metrics);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("\"event\":\"" + kind + "\"") != std::string::npos) return true;
  }
  return false;
}

class CrashSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    dir_ = fs::temp_directory_path() / ("pomelix_crash_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Opens the store as the game does and reads the record; records failures.
  std::optional<Progress> Stored() {
    auto store = engine::KeyValueStore::Open(dir_ / "data" / "prefs.db");
    EXPECT_TRUE(store->IsOpen());
    // A store the game could not use would have been moved aside, taking the progress with it.
    for (const auto& entry : fs::directory_iterator(dir_ / "data")) {
      EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << entry.path();
    }
    const std::string text = store->GetString(Pomelix::PlayerMan::PLAYER_KEY);
    EXPECT_FALSE(store->HasKey(Pomelix::PlayerMan::BACKUP_KEY)) << "a record was found unreadable";
    if (text.empty()) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    EXPECT_TRUE(j.is_object()) << text;
    Pomelix::PlayerInfo info;
    std::string error;
    EXPECT_TRUE(Pomelix::PlayerInfo::FromJson(text, info, error)) << error << "\n" << text;
    return Progress{info.level, info.diamonds};
  }

  // How long this build takes from launch to the end of level 1 on this machine now (sanitizers
  // and load slow it down), so that the kills spread over start-up, play, the level end and the
  // claim that follows.
  std::chrono::milliseconds FirstLevelTime() {
    const fs::path metrics = dir_ / "calibration.jsonl";
    const auto start = std::chrono::steady_clock::now();
    robustness::GameProcess game({"--headless", "--autoplay", "--levels", "2", "--seed", "1", "--assets",
                                  POMELIX_ASSETS_DIR, "--data-dir", (dir_ / "calibration").string(), "--metrics",
                                  metrics.string()},
                                 dir_ / "out.txt", dir_ / "err.txt");
    while (!HasEvent(metrics, "level") && !game.WaitFor(std::chrono::milliseconds(5))) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) break;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  }

  fs::path dir_;
};

TEST_F(CrashSafety, ProgressSurvivesKillsAtRandomMoments) {
  const char* given = std::getenv("POMELIX_CRASH_SEED");
  const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
  SCOPED_TRACE("POMELIX_CRASH_SEED=" + std::to_string(seed));
  std::mt19937 rng(seed);
  const auto firstLevel = FirstLevelTime();
  ASSERT_LT(firstLevel, std::chrono::seconds(60)) << "level 1 did not end:\n" << ReadAll(dir_ / "err.txt");
  std::uniform_int_distribution<int> delay(0, static_cast<int>(firstLevel.count() * 5 / 2));
  std::printf("level 1 ends %lld ms after launch; %d kills within %d ms, seed %u\n",
              static_cast<long long>(firstLevel.count()), kKills, delay.max(), seed);

  Progress previous;
  int killedMidRun = 0;
  for (int run = 0; run < kKills; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const fs::path metrics = dir_ / ("metrics-" + std::to_string(run) + ".jsonl");
    const int waitMs = delay(rng);
    {
      robustness::GameProcess game({"--headless", "--autoplay", "--levels", "100000", "--seed", std::to_string(run),
                                    "--assets", POMELIX_ASSETS_DIR, "--data-dir", (dir_ / "data").string(),
                                    "--metrics", metrics.string()},
                                   dir_ / "out.txt", dir_ / "err.txt");
      ASSERT_TRUE(game.started());
      const bool endedByItself = game.WaitFor(std::chrono::milliseconds(waitMs));
      ASSERT_FALSE(endedByItself) << "the game stopped by itself (" << game.Outcome() << ") after less than " << waitMs
                                  << " ms:\n"
                                  << ReadAll(dir_ / "err.txt");
      game.Kill();
    }
    const std::optional<Progress> reported = LastReported(metrics);
    const std::optional<Progress> stored = Stored();
    if (HasFailure()) return;
    if (!stored) {
      // Nothing saved yet is only right while nothing has ever been reported as saved.
      EXPECT_FALSE(reported) << "reported level " << reported->level << " but nothing is stored";
      EXPECT_EQ(previous.level, 0) << "the record is gone";
      if (HasFailure()) return;
      continue;
    }
    ++killedMidRun;
    EXPECT_GE(stored->level, previous.level) << "the level went back";
    // The bot never spends, so the stored count only grows.
    EXPECT_GE(stored->diamonds, previous.diamonds) << "diamonds were lost";
    if (reported) {
      EXPECT_GE(stored->level, reported->level) << "a level reported as saved is missing";
      EXPECT_GE(stored->diamonds, reported->diamonds) << "diamonds reported as saved are missing";
    }
    if (HasFailure()) return;
    previous = *stored;
  }
  // Kills that all landed before the first save would have tested nothing.
  EXPECT_GT(killedMidRun, kKills / 2);
  EXPECT_GT(previous.level, 2) << "the runs made too little progress to test the saves";
  EXPECT_GT(previous.diamonds, 0);
}

}  // namespace
