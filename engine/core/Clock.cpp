#include "engine/core/Clock.h"

#include <chrono>
#include <ctime>
#include <limits>

#include "engine/core/Time.h"

namespace engine {
namespace {

enum class Mode { System, Simulated, Frozen };

struct ClockState {
  Mode mode = Mode::System;
  int64_t base = 0;       // simulated start or frozen value
  double appStart = 0;    // app time when the simulated clock started
  int64_t offset = 0;     // accumulated Advance() calls
};

ClockState& TheClock() {
  static ClockState s;
  return s;
}

int64_t SystemLocalMs() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const int64_t utcMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  return utcMs + static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

// Scripts may move the clock by any amount: sums stop at the ends of int64 instead of overflowing.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace

int64_t Clock::NowMs() {
  const ClockState& s = TheClock();
  switch (s.mode) {
    case Mode::System: return SaturatingAdd(SystemLocalMs(), s.offset);
    case Mode::Frozen: return SaturatingAdd(s.base, s.offset);
    case Mode::Simulated:
      return SaturatingAdd(SaturatingAdd(s.base, s.offset),
                           static_cast<int64_t>((Time::unscaledTime() - s.appStart) * 1000.0));
  }
  return 0;
}

void Clock::StartSimulated(int64_t startMs) {
  TheClock() = ClockState{Mode::Simulated, startMs, Time::unscaledTime(), 0};
}

void Clock::Freeze(int64_t ms) { TheClock() = ClockState{Mode::Frozen, ms, 0, 0}; }

void Clock::Advance(int64_t deltaMs) { TheClock().offset = SaturatingAdd(TheClock().offset, deltaMs); }

void Clock::UseSystem() { TheClock() = ClockState{}; }

}  // namespace engine
