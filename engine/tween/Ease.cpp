/*
 * Maps linear progress to eased progress with one closed formula per curve, cut off at both ends.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

float Evaluate(Ease ease, float t) {
  if (t <= 0.0f) return 0.0f;
  // Returning here makes the end exact; OutElastic's formula alone would give about 1.0005 at t =
  // 1.
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    // Both halves give 0.5 at t = 0.5, so there is no jump.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: {
      const float u = t - 1.0f;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutSine: return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.0f);
    case Ease::OutBack: {
      constexpr float s = 1.70158f;
      const float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::OutElastic: {
      // Penner's elastic out with amplitude 1 and period 0.3.
      constexpr float p = 0.3f;
      return std::pow(2.0f, -10.0f * t) * std::sin((t - p / 4.0f) * (2.0f * std::numbers::pi_v<float>) / p) + 1.0f;
    }
  }
  return t;
}

}  // namespace engine
