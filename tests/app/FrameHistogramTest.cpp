/*
 * Checks the histogram against exact answers computed from the same samples. One test compares
 * percentiles with a sorted list, the other compares a merged pair with a histogram that received
 * every value directly. Random input uses a fixed seed, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/FrameHistogram.h"

using pomelix_app::FrameHistogram;

namespace {

double ExactRank(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  // Nearest rank, counted from 1: for 20000 values p 0.5 gives rank 10000, which is index 9999.
  // The lower limit of 1 keeps p 0 from giving index -1.
  const size_t rank = std::max<size_t>(1, static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))));
  return v[rank - 1];
}

TEST(FrameHistogram, PercentilesStayWithinABucketAboveTheExactValue) {
  struct Row {
    const char* why;
    double lo, hi;  // ms, log-uniform
  } rows[] = {
      {"sub-millisecond frames: 1 us buckets", 0.01, 0.9},
      {"across the 4 ms change to 1% buckets", 1.0, 20.0},
      {"long stalls", 50.0, 3000.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(std::log(r.lo), std::log(r.hi));
    FrameHistogram h;
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
      values.push_back(std::exp(u(rng)));
      h.Add(values.back());
    }
    EXPECT_EQ(h.count(), values.size());
    EXPECT_DOUBLE_EQ(h.max(), *std::max_element(values.begin(), values.end()));
    for (double p : {0.5, 0.99, 1.0}) {
      const double exact = ExactRank(values, p);
      EXPECT_GE(h.Percentile(p), exact) << p;
      // The larger bound applies: at 0.05 ms the 0.001 ms allowance gives 0.051, at 10 ms the
      // ratio gives 10.101.
      EXPECT_LE(h.Percentile(p), std::max(exact * 1.0101, exact + 0.001)) << p;
    }
  }
}

TEST(FrameHistogram, MergeCountsLikeAddingEverything) {
  FrameHistogram a, b, all;
  for (int i = 0; i < 1000; ++i) {
    // Spreads values over 0 to 4.8 ms and lifts every tenth by 12 ms, so i = 10 gives 12.5.
    const double ms = 0.05 * (i % 97) + (i % 10 == 0 ? 12.0 : 0.0);
    (i % 3 ? a : b).Add(ms);
    all.Add(ms);
  }
  a.Merge(b);
  EXPECT_EQ(a.count(), all.count());
  EXPECT_EQ(a.max(), all.max());
  for (double p : {0.1, 0.5, 0.9, 0.99}) EXPECT_EQ(a.Percentile(p), all.Percentile(p)) << p;
  a.Clear();
  EXPECT_EQ(a.count(), 0u);
  EXPECT_EQ(a.Percentile(0.5), 0.0);
  EXPECT_TRUE(a.ToJson().is_null());
}

}  // namespace
