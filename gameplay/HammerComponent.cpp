/*
 * Runs a hammer's slam cycle as a tween sequence whose last callback builds the next one, and
 * computes the same motion directly from a time for callers that look ahead. StartRotate and
 * AngleAt each hold the timings and angles, so a change to one must be made in the other and in
 * CycleSeconds. cycleStart_ ties both to game time.
 */
#include "gameplay/HammerComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"

namespace Pomelix {

namespace {
// A factor of 0 or less would make a step last for ever.
float Factor(float f) { return f > 0 ? f : 1.0f; }
}  // namespace

// The 0.6 is the slam's 0.3 plus two rebounds of 0.15; with the default values a cycle takes 0.6 +
// 0.6 + 0.2 + 0.3 = 1.7 s.
float HammerComponent::CycleSeconds() const {
  return waitTime + 0.6f / Factor(fallSpeed) + 0.2f + 0.3f / Factor(upSpeed);
}

void HammerComponent::OnStart() {
  if (fallSpeed <= 0 || upSpeed <= 0) {
    engine::Log::Warn(sceneObject().Path() + ": HammerComponent speeds must be above 0; 1 used");
  }
  StartRotate();
}

// The sequence's last callback holds this, so it must not outlive the component.
void HammerComponent::OnDestroy() { sequence_.Kill(); }

void HammerComponent::StartRotate() {
  const float s = isLeft ? -1.0f : 1.0f;
  const float fall = Factor(fallSpeed), up = Factor(upSpeed);
  engine::Transform& t = transform();
  // A sequence made now first advances in the next frame's tween stage.
  cycleStart_ = engine::Time::time();
  sequence_ = engine::tween::NewSequence().SetLink(&sceneObject());
  sequence_.AppendInterval(waitTime)
      .Append(engine::tween::RotateTo(t, {0, 0, 90 * s}, 0.3f / fall).SetEase(engine::Ease::InQuad))
      .Append(engine::tween::RotateTo(t, {0, 0, 80 * s}, 0.15f / fall))
      .Append(engine::tween::RotateTo(t, {0, 0, 90 * s}, 0.15f / fall))
      .AppendInterval(0.2f)
      .Append(engine::tween::RotateTo(t, {0, 0, 0}, 0.3f / up).SetEase(engine::Ease::OutQuad))
      .AppendCallback([this] { StartRotate(); });
}

float HammerComponent::AngleAt(double time) const {
  if (cycleStart_ < 0) return 0;
  const float s = isLeft ? -1.0f : 1.0f;
  const float fall = Factor(fallSpeed), up = Factor(upSpeed);
  // The next cycle is made in the frame the current one ends, so a cycle takes whole frames.
  const double dt = engine::Time::fixedDeltaTime();
  // At a step of 0.02 s, 1.7 s makes 85 steps; the 1e-4 keeps rounding noise from adding an 86th.
  const double period = std::ceil(CycleSeconds() / dt - 1e-4) * dt;
  double t = std::fmod(std::max(0.0, time - cycleStart_), period);
  auto lerp = [](float a, float b, float k) { return a + (b - a) * std::clamp(k, 0.0f, 1.0f); };
  // Each test subtracts the phase just passed, so t is the time within the current phase.
  if ((t -= waitTime) < 0) return 0;
  const float slam = 0.3f / fall, bounce = 0.15f / fall;
  if (t < slam) return lerp(0, 90 * s, engine::Evaluate(engine::Ease::InQuad, float(t / slam)));
  if ((t -= slam) < bounce) return lerp(90 * s, 80 * s, engine::Evaluate(engine::Ease::OutQuad, float(t / bounce)));
  if ((t -= bounce) < bounce) return lerp(80 * s, 90 * s, engine::Evaluate(engine::Ease::OutQuad, float(t / bounce)));
  if ((t -= bounce) < 0.2) return 90 * s;
  t -= 0.2;
  const float rise = 0.3f / up;
  if (t < rise) return lerp(90 * s, 0, engine::Evaluate(engine::Ease::OutQuad, float(t / rise)));
  return 0;
}

}  // namespace Pomelix
