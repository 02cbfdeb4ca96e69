/*
 * Tests the random generator, the clock and float formatting. Random and Clock are driven through
 * static calls, so the tests seed them or set their mode first, and the clock tests return to
 * system time at the end. Only the simulated clock case needs an engine, because frames are what
 * move that clock.
 */
#include <gtest/gtest.h>

#include <limits>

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
    // Compares the squared length with 1, which is the same test as length <= 1 without a square
    // root.
    ASSERT_LE(glm::dot(p, p), 1.0f);
  }
}

TEST(RandomTest, QueuedValuesComeFirstAndAreClampedWithAnError) {
  int errors = 0;
  const int sink = Log::AddSink([&](LogLevel l, std::string_view) { errors += l == LogLevel::Error; });
  Random::QueueInts({97, 150});
  EXPECT_EQ(Random::Range(0, 100), 97);
  // 150 lies outside the range and is clamped to 99, since the upper bound 100 is exclusive; this
  // is the one error counted.
  EXPECT_EQ(Random::Range(0, 100), 99);
  EXPECT_EQ(errors, 1);
  // The sink refers to the local errors counter, so it must be removed before the test returns.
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
  Engine::Get().RunFrames(60);
  // 60 frames at 60 fps add 1000 ms to the starting 5000.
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
  EXPECT_EQ(Clock::NowMs(), kMax);
  // Already at the maximum, so a further move must change nothing.
  Clock::Advance(kMax);
  EXPECT_EQ(Clock::NowMs(), kMax);
  Clock::Freeze(-1000);
  Clock::Advance(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Clock::NowMs(), std::numeric_limits<int64_t>::min());
  Clock::UseSystem();
}

TEST(LogTest, FloatsUseShortestText) {
  // A float cannot hold 0.4 exactly; the shortest text that identifies it is expected, not its
  // extra digits.
  EXPECT_EQ(FormatFloat(0.4f), "0.4");
  EXPECT_EQ(FormatFloat(12.0f), "12");
  EXPECT_EQ(FormatFloat(-1.25f), "-1.25");
}
