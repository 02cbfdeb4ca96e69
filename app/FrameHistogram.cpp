/*
 * Counts frame times in a fixed set of buckets, so memory stays constant however long the run, and
 * reads percentiles back from the counts. BucketOf and UpperEdge describe the same bucket layout
 * from both sides and must change together. The maximum is kept exactly, beside the buckets.
 */
#include "app/FrameHistogram.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace pomelix_app {
namespace {

constexpr double kLinearUs = 4000;   // 1 us buckets below this
constexpr double kGrowth = 1.01;     // then each bucket 1% wider than the last
constexpr double kLongestUs = 1e7;   // 10 s
const size_t kLogBuckets = static_cast<size_t>(std::ceil(std::log(kLongestUs / kLinearUs) / std::log(kGrowth)));
const size_t kBuckets = static_cast<size_t>(kLinearUs) + kLogBuckets + 1;

double Round3(double ms) { return std::round(ms * 1000.0) / 1000.0; }

}  // namespace

FrameHistogram::FrameHistogram() : buckets_(kBuckets, 0) {}

// 5 ms is 5000 us: log(1.25) / log(1.01) is about 22.4, so it lands in bucket 4000 + 22. Negative
// times count as 0, and times too long for the table share the last bucket.
size_t FrameHistogram::BucketOf(double ms) {
  const double us = std::max(0.0, ms * 1000.0);
  if (us < kLinearUs) return static_cast<size_t>(us);
  const size_t step = static_cast<size_t>(std::log(us / kLinearUs) / std::log(kGrowth));
  return std::min(kBuckets - 1, static_cast<size_t>(kLinearUs) + step);
}

double FrameHistogram::UpperEdge(size_t bucket) {
  if (bucket < static_cast<size_t>(kLinearUs)) return static_cast<double>(bucket + 1) / 1000.0;
  const double step = static_cast<double>(bucket - static_cast<size_t>(kLinearUs) + 1);
  return kLinearUs * std::pow(kGrowth, step) / 1000.0;
}

void FrameHistogram::Add(double ms) {
  ++buckets_[BucketOf(ms)];
  ++count_;
  max_ = std::max(max_, ms);
}

// Adding index by index works because every histogram is built with kBuckets buckets.
void FrameHistogram::Merge(const FrameHistogram& other) {
  for (size_t i = 0; i < buckets_.size(); ++i) buckets_[i] += other.buckets_[i];
  count_ += other.count_;
  max_ = std::max(max_, other.max_);
}

void FrameHistogram::Clear() {
  std::fill(buckets_.begin(), buckets_.end(), 0u);
  count_ = 0;
  max_ = 0;
}

double FrameHistogram::Percentile(double p) const {
  if (count_ == 0) return 0;
  // The rank is rounded up: with 5 values, p = 0.5 gives 2.5 and so the third smallest. At least
  // 1, or p = 0 would stop at the first bucket even if it is empty.
  const uint64_t rank = std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(p * static_cast<double>(count_))));
  uint64_t seen = 0;
  for (size_t i = 0; i < buckets_.size(); ++i) {
    seen += buckets_[i];
    // The top bucket's edge can lie above every value counted: the exact maximum is the bound.
    if (seen >= rank) return std::min(UpperEdge(i), max_);
  }
  return max_;
}

nlohmann::json FrameHistogram::ToJson() const {
  if (count_ == 0) return nullptr;
  return {{"n", count_}, {"p50", Round3(Percentile(0.5))}, {"p99", Round3(Percentile(0.99))}, {"max", Round3(max_)}};
}

}  // namespace pomelix_app
