/*
 * Checks the core helpers for random numbers, time and float text. Random and Clock keep static
 * state, so tests seed or freeze them first, and the clock tests end by going back to system time.
 * Sinks on the log count the errors a helper reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "Probe.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
  Random::Seed(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 100));
  Random::Seed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 100), first[i]);
  for (int v : first) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 100);
  }
  EXPECT_EQ(Random::Range(5, 5), 5);  // empty range
  for (int i = 0; i < 1000; ++i) {
    const float f = Random::Value01();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
    const glm::vec3 p = Random::InsideUnitSphere();
    // Compares the squared length, which needs no root: it is at most 1 exactly when the length
    // is.
    ASSERT_LE(glm::dot(p, p), 1.0f);
  }
}

TEST(RandomTest, QueuedValuesComeFirstAndAreClampedWithAnError) {
  int errors = 0;
  const int sink = Log::AddSink([&](LogLevel l, std::string_view) { errors += l == LogLevel::Error; });
  // 97 lies in the range and is returned as is. 150 does not, so it becomes 99, the largest value
  // below the exclusive upper end, and logs the one error.
  Random::QueueInts({97, 150});
  EXPECT_EQ(Random::Range(0, 100), 97);
  EXPECT_EQ(Random::Range(0, 100), 99);
  EXPECT_EQ(errors, 1);
  Log::RemoveSink(sink);
}

TEST(ClockTest, FrozenSimulatedAndMoved) {
  Clock::Freeze(1000);
  EXPECT_EQ(Clock::NowMs(), 1000);
  Clock::Advance(86'400'000);
  EXPECT_EQ(Clock::NowMs(), 86'401'000);
  Clock::Advance(-1000);
  EXPECT_EQ(Clock::NowMs(), 86'400'000);
  Engine::Create();
  Clock::StartSimulated(5000);
  // Sixty frames move the simulated clock from 5000 to 6000, so a frame counts as a sixtieth of a
  // second.
  Engine::Get().RunFrames(60);
  EXPECT_EQ(Clock::NowMs(), 6000);  // one second of app time
  Engine::Shutdown();
  Clock::UseSystem();
  EXPECT_GT(Clock::NowMs(), 1'600'000'000'000);
}

// A scenario line may move the clock by any int64; the sums overflowed (undefined) before.
TEST(ClockTest, HugeMovesStopAtTheEndsOfTheRange) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  Clock::Freeze(1000);
  Clock::Advance(kMax);
  // 1000 + kMax does not fit in int64, so the clock stops at kMax, and a further move leaves it
  // there.
  EXPECT_EQ(Clock::NowMs(), kMax);
  Clock::Advance(kMax);
  EXPECT_EQ(Clock::NowMs(), kMax);
  Clock::Freeze(-1000);
  Clock::Advance(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Clock::NowMs(), std::numeric_limits<int64_t>::min());
  Clock::UseSystem();
}

TEST(LogTest, FloatsUseShortestText) {
  EXPECT_EQ(FormatFloat(0.4f), "0.4");
  EXPECT_EQ(FormatFloat(12.0f), "12");
  EXPECT_EQ(FormatFloat(-1.25f), "-1.25");
}

// The browser build's standard library has no floating-point to_chars; its stand-in must read
// back as the same value, with no more significant digits than needed.
TEST(FormatFloatTest, TheSearchStandInReadsBackAsTheSameValue) {
  Random::Seed(7);
  // Includes the edges: 1.17549435e-38f is the smallest normal float, and 16777217.0f is not
  // representable and rounds to 16777216.
  std::vector<float> values = {0.4f, 0.6f, 12.0f, -1.25f, 100.0f, 1e-7f, 3.4e38f, 1.17549435e-38f, 16777217.0f, 0.1f};
  // Subtracting 0.5 gives both signs, and the powers run from -20 to 19 because the upper end is
  // exclusive.
  for (int i = 0; i < 2000; ++i) values.push_back((Random::Value01() - 0.5f) * std::pow(10.0f, Random::Range(-20, 20)));
  for (float v : values) {
    SCOPED_TRACE(FormatFloat(v));
    const std::string text = detail::ShortestTextBySearch(v, std::numeric_limits<float>::max_digits10, true);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    EXPECT_EQ(std::strtof(FormatFloat(v).c_str(), nullptr), v);
  }
  // Floats go in with 9 digits and true, doubles with 17 and false, matching the digits each type
  // needs to read back exactly.
  EXPECT_EQ(detail::ShortestTextBySearch(0.6f, 9, true), "0.6");
  EXPECT_EQ(detail::ShortestTextBySearch(0.1, 17, false), "0.1");
}
