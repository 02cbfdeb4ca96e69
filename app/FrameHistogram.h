#pragma once
// [SECTION] FrameHistogram: frame times of any number of frames in a fixed amount of memory.

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pomelix_app {

/// Counts durations in buckets: 1 us wide below 4 ms, then 1% wide up to 10 s (longer ones go
/// to the last bucket). Percentiles are bucket upper edges, so never below the true value; the
/// maximum is exact. Its size does not grow with the number of frames, so a long measured run
/// keeps a flat memory line.
class FrameHistogram {
 public:
  FrameHistogram();
  /// Counts one duration in ms (negative counts as 0).
  void Add(double ms);
  /// Adds every count of other.
  void Merge(const FrameHistogram& other);
  void Clear();
  uint64_t count() const { return count_; }
  /// Nearest-rank percentile (0 < p <= 1) in ms; 0 when empty.
  double Percentile(double p) const;
  double max() const { return max_; }
  /// {"n", "p50", "p99", "max"} in ms, or null when empty.
  nlohmann::json ToJson() const;

 private:
  static size_t BucketOf(double ms);
  static double UpperEdge(size_t bucket);  // ms
  std::vector<uint32_t> buckets_;
  uint64_t count_ = 0;
  double max_ = 0;  // ms
};

}  // namespace pomelix_app
