/*
 * Swings an object about z by turning game time into a triangle wave and setting the angle
 * outright, so no error builds up between frames.
 */
#include "gameplay/AxeComponent.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Pomelix {

float PingPong(double t, float length) {
  if (length <= 0) return 0;
  const double period = 2.0 * length;
  double m = std::fmod(t, period);
  // fmod keeps the sign of t, so negative times are shifted up: t -0.5 with length 1 gives m 1.5
  // and returns 0.5.
  if (m < 0) m += period;
  return static_cast<float>(m <= length ? m : period - m);
}

float AxeComponent::AngleAt(double time) const {
  const float p = PingPong(time * speed, 1.0f);
  return p * float(maxAngle) * 2.0f - float(maxAngle);
}

void AxeComponent::Update() {
  const glm::vec3 e = transform().eulerAngles();
  transform().SetEulerAngles({e.x, e.y, AngleAt(engine::Time::time())});
}

}  // namespace Pomelix
