/*
 * Keeps one clock state that BeginFrame advances and the getters read, with a flag between
 * BeginFixedStep and EndFixedStep that makes deltaTime() return the fixed step instead of the
 * frame's.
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

TimeState& TheTime() {
  static TimeState s;
  return s;
}

}  // namespace

float Time::deltaTime() { return TheTime().inFixed ? TheTime().fixedDelta : TheTime().delta; }
float Time::unscaledDeltaTime() { return TheTime().unscaledDelta; }
double Time::time() { return TheTime().time; }
double Time::unscaledTime() { return TheTime().unscaledTime; }
uint64_t Time::frameCount() { return TheTime().frame; }
float Time::timeScale() { return TheTime().scale; }
void Time::SetTimeScale(float scale) { TheTime().scale = scale < 0 ? 0 : scale; }
float Time::fixedDeltaTime() { return TheTime().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) {
  // Zero and negative values are ignored, so the step stays positive.
  if (seconds > 0) TheTime().fixedDelta = seconds;
}

// Also restores the scale and the fixed step; the next BeginFrame makes frame 1 again.
void Time::Reset() { TheTime() = TimeState{}; }

void Time::BeginFrame(double unscaledSeconds) {
  TimeState& s = TheTime();
  s.unscaledDelta = static_cast<float>(unscaledSeconds);
  // The scale set at this moment holds for the whole frame: 0.02 s at scale 0.5 adds 0.01 to time
  // and 0.02 to unscaledTime.
  s.delta = static_cast<float>(unscaledSeconds * s.scale);
  s.time += unscaledSeconds * s.scale;
  s.unscaledTime += unscaledSeconds;
  ++s.frame;
}

void Time::BeginFixedStep() { TheTime().inFixed = true; }
void Time::EndFixedStep() { TheTime().inFixed = false; }

}  // namespace engine
