#pragma once
// [SECTION] Clock: the device's local wall clock in milliseconds, injectable for tests and scenarios.

#include <cstdint>

namespace engine {

/// Local wall-clock time as milliseconds since 1970-01-01 00:00 local time (the local date and
/// time read as if it were UTC, so day numbers change at local midnight).
class Clock {
 public:
  static int64_t NowMs();

  /// Runs from startMs on, advancing with the engine's unscaled app time (scenario runs).
  static void StartSimulated(int64_t startMs);
  /// Stands still at ms until moved (unit tests).
  static void Freeze(int64_t ms);
  /// Moves the clock by deltaMs (negative moves it back); works in every mode. The clock stops
  /// at the ends of the int64 range rather than wrapping.
  static void Advance(int64_t deltaMs);
  /// Back to the system clock.
  static void UseSystem();
};

}  // namespace engine
