/*
 * Holds one process-wide clock that BeginFrame advances and the getters read. Scaled and unscaled
 * totals grow side by side as doubles, while the frame deltas are narrowed to float. Between
 * BeginFixedStep and EndFixedStep, deltaTime answers with the fixed step instead of the frame
 * delta.
 */
#include "engine/core/Time.h"

namespace engine {
namespace {

struct TimeState {
  float delta = 0;
  float unscaledDelta = 0;
  double time = 0;
  double unscaledTime = 0;
  uint64_t frame = 0;
  float scale = 1;
  float fixedDelta = 1.0f / 60.0f;
  bool inFixed = false;
};

TimeState& S() {
  static TimeState s;
  return s;
}

}  // namespace

float Time::deltaTime() { return S().inFixed ? S().fixedDelta : S().delta; }
float Time::unscaledDeltaTime() { return S().unscaledDelta; }
double Time::time() { return S().time; }
double Time::unscaledTime() { return S().unscaledTime; }
uint64_t Time::frameCount() { return S().frame; }
float Time::timeScale() { return S().scale; }
void Time::SetTimeScale(float scale) { S().scale = scale < 0 ? 0 : scale; }
float Time::fixedDeltaTime() { return S().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) {
  // Zero, negative and NaN values leave the previous step in place.
  if (seconds > 0) S().fixedDelta = seconds;
}

void Time::Reset() { S() = TimeState{}; }

void Time::BeginFrame(double unscaledSeconds) {
  TimeState& s = S();
  s.unscaledDelta = static_cast<float>(unscaledSeconds);
  s.delta = static_cast<float>(unscaledSeconds * s.scale);
  // The current scale applies to the whole frame: 0.02 real seconds at scale 0.5 add 0.01 here and
  // 0.02 to unscaledTime.
  s.time += unscaledSeconds * s.scale;
  s.unscaledTime += unscaledSeconds;
  ++s.frame;
}

void Time::BeginFixedStep() { S().inFixed = true; }
void Time::EndFixedStep() { S().inFixed = false; }

}  // namespace engine
