// The runner's measurements (--metrics) and level count (--levels), which the benchmark script
// and the robustness tests read.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "RunHelper.h"

using namespace apptest;

namespace {

std::vector<nlohmann::json> ReadEvents(const std::filesystem::path& file) {
  std::vector<nlohmann::json> events;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) events.push_back(nlohmann::json::parse(line, nullptr, false));
  return events;
}

TEST(RunMetrics, TheBotStopsAfterTheLevelCountAndEveryMeasureIsWritten) {
  const auto dir = TempDir("run_metrics");
  const auto file = dir / "metrics.jsonl";
  RunResult r = RunPomelix("--headless --autoplay --seed 5 --levels 2 --data-dir '" + (dir / "data").string() +
                               "' --metrics '" + file.string() + "'",
                           {}, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::map<std::string, std::vector<nlohmann::json>> byKind;
  for (const nlohmann::json& e : ReadEvents(file)) {
    ASSERT_TRUE(e.is_object());
    byKind[e["event"].get<std::string>()].push_back(e);
  }
  ASSERT_EQ(byKind["interactive"].size(), 1u);
  EXPECT_EQ(byKind["interactive"][0]["level"], 1);
  EXPECT_GT(byKind["interactive"][0]["sinceMainMs"].get<double>(), 0.0);
  // Level 2 is reached through one scene load, whatever dialogs came between.
  ASSERT_EQ(byKind["reload"].size(), 1u);
  EXPECT_EQ(byKind["reload"][0]["level"], 2);
  EXPECT_GT(byKind["reload"][0]["ms"].get<double>(), 0.0);
  ASSERT_EQ(byKind["level"].size(), 2u) << "the run goes on past the count";
  for (const nlohmann::json& level : byKind["level"]) {
    EXPECT_GT(level["frameMs"]["n"].get<int>(), 100) << "a level runs for seconds";
    EXPECT_LE(level["frameMs"]["p50"].get<double>(), level["frameMs"]["p99"].get<double>());
    EXPECT_LE(level["frameMs"]["p99"].get<double>(), level["frameMs"]["max"].get<double>());
    EXPECT_GT(level["peakKb"].get<long>(), 0);
  }
  // The stored level only climbs, and the last report is what the store holds at the end.
  int lastLevel = 0;
  for (const nlohmann::json& p : byKind["player"]) {
    if (p["level"].is_null()) continue;
    EXPECT_GE(p["level"].get<int>(), lastLevel);
    lastLevel = p["level"].get<int>();
  }
  EXPECT_EQ(lastLevel, byKind["level"][1]["outcome"] == "won" ? 3 : 2);
  ASSERT_EQ(byKind["end"].size(), 1u);
  EXPECT_EQ(byKind["end"][0]["levels"], 2);
}

}  // namespace
