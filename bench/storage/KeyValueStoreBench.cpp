// Cost of durable writes and of reads and opens of the key-value store.
// The store lives under the system temp folder (TMPDIR picks another disk).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kRecordBytes = 1500;  // a player record

/// A store folder of its own, removed afterwards.
class BenchFolder {
 public:
  explicit BenchFolder(const std::string& name)
      : path_(fs::temp_directory_path() / ("pomelix-bench-" + std::to_string(::getpid()) + "-" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~BenchFolder() { fs::remove_all(path_); }
  fs::path File() const { return path_ / "prefs.db"; }

 private:
  fs::path path_;
};

/// Adds the median and tail of the per-call times, in microseconds.
void ReportSpread(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p90_us"] = at(0.9);
  state.counters["p99_us"] = at(0.99);
}

template <class Write>
void TimeEachCall(benchmark::State& state, Write&& write) {
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool saved = write(micros.size());
    const auto end = std::chrono::steady_clock::now();
    if (!saved) {
      state.SkipWithError("write failed");
      break;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  ReportSpread(state, micros);
}

void BM_SetString1500(benchmark::State& state) {
  BenchFolder folder("set-string");
  auto store = engine::KeyValueStore::Open(folder.File());
  std::string record(kRecordBytes, 'r');
  TimeEachCall(state, [&](size_t i) {
    record[i % kRecordBytes] = static_cast<char>('a' + i % 26);
    return store->SetString("player", record);
  });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRecordBytes));
}
// Wall time: the call waits for the disk, which CPU time does not see.
BENCHMARK(BM_SetString1500)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SetInt(benchmark::State& state) {
  BenchFolder folder("set-int");
  auto store = engine::KeyValueStore::Open(folder.File());
  TimeEachCall(state, [&](size_t i) { return store->SetInt("coins", static_cast<int>(i)); });
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetString1500(benchmark::State& state) {
  BenchFolder folder("get-string");
  auto store = engine::KeyValueStore::Open(folder.File());
  store->SetString("player", std::string(kRecordBytes, 'r'));
  for (auto _ : state) benchmark::DoNotOptimize(store->GetString("player"));
}
BENCHMARK(BM_GetString1500)->Unit(benchmark::kMicrosecond);

/// Opening a store of 200 keys with a record among them: part of every start-up.
void BM_OpenExisting(benchmark::State& state) {
  BenchFolder folder("open");
  {
    auto store = engine::KeyValueStore::Open(folder.File());
    store->SetString("player", std::string(kRecordBytes, 'r'));
    for (int i = 0; i < 200; ++i) store->SetInt("key" + std::to_string(i), i);
  }
  for (auto _ : state) benchmark::DoNotOptimize(engine::KeyValueStore::Open(folder.File()));
}
BENCHMARK(BM_OpenExisting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
