#pragma once
// [SECTION] Time: frame clock of the engine (scaled and unscaled), frame counter, fixed step.

#include <cstdint>

namespace engine {

/// Read-only frame clock for game code; the engine advances it once per frame.
class Time {
 public:
  /// Scaled seconds of the current frame (the fixed step inside FixedUpdate and physics).
  static float deltaTime();
  /// Real seconds of the current frame, ignoring the time scale.
  static float unscaledDeltaTime();
  /// Scaled seconds since the engine started, including the current frame.
  static double time();
  /// Real seconds since the engine started (app time).
  static double unscaledTime();
  /// Frames since the engine started; the first frame is 1.
  static uint64_t frameCount();
  /// Global time scale (1 = normal, 0 = paused game time).
  static float timeScale();
  static void SetTimeScale(float scale);
  /// Seconds per fixed step (1/60 by default).
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);

  // Engine side.
  static void Reset();
  static void BeginFrame(double unscaledSeconds);
  static void BeginFixedStep();
  static void EndFixedStep();
};

}  // namespace engine
