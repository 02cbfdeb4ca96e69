// Cost of a save as the game makes it: the player record turned into JSON and committed to the
// key-value store file (WAL, synchronous FULL), the whole PlayerMan call timed. The store lives
// under the system temp folder (TMPDIR picks another disk).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/PlayerMan.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"

namespace {

namespace fs = std::filesystem;
using Pomelix::PlayerMan;

/// An engine, a store file of its own and a player well into the game (skins, trials, keys).
class SaveFixture {
 public:
  explicit SaveFixture(const std::string& name)
      : folder_(fs::temp_directory_path() / ("pomelix-bench-" + std::to_string(::getpid()) + "-" + name)) {
    engine::Log::SetStderr(false);
    fs::remove_all(folder_);
    engine::Engine::Create();
    engine::Prefs::Open(folder_ / "prefs.db");
    PlayerMan* pm = PlayerMan::Instance();
    pm->InitData();
    for (int id = 1; id <= 18; id += 2) pm->player.skinMap->emplace(id, true);
    for (int id = 2; id <= 18; id += 4) pm->player.skinTimeMap->emplace(id, 1798020000000 + id);
    for (int level = 2; level <= 48; level += 3) pm->player.keyCollectedMap->emplace(level, true);
    pm->player.level = 50;
    pm->player.diamonds = 12345;
    recordBytes_ = pm->player.ToJson().size();
  }
  ~SaveFixture() {
    engine::Engine::Shutdown();
    engine::Prefs::Close();
    fs::remove_all(folder_);
  }
  size_t recordBytes() const { return recordBytes_; }

 private:
  fs::path folder_;
  size_t recordBytes_ = 0;
};

void ReportSpread(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}

template <class Save>
void TimeEachSave(benchmark::State& state, const SaveFixture& fixture, Save&& save) {
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    save();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  ReportSpread(state, micros);
  state.counters["record_bytes"] = static_cast<double>(fixture.recordBytes());
}

// The write every change of the record makes.
void BM_PlayerRecordWrite(benchmark::State& state) {
  SaveFixture fixture("record-write");
  PlayerMan* pm = PlayerMan::Instance();
  TimeEachSave(state, fixture, [&] {
    ++pm->player.diamonds;
    pm->FlushToStorage();
  });
  // The last value written must be the one the store gives back.
  if (engine::Prefs::GetString(PlayerMan::PLAYER_KEY) != pm->player.ToJson()) state.SkipWithError("the record read back differs");
}
// Wall time: the call waits for the disk, which CPU time does not see.
BENCHMARK(BM_PlayerRecordWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A diamond credit as the result screen makes it: the write plus the change event to listeners.
void BM_DiamondCredit(benchmark::State& state) {
  SaveFixture fixture("credit");
  PlayerMan* pm = PlayerMan::Instance();
  TimeEachSave(state, fixture, [&] { pm->AddDiamonds(5, "pass", "none", 0, false); });
}
BENCHMARK(BM_DiamondCredit)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
