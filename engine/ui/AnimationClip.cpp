/*
 * Maps a 0..1 time fraction to an eased fraction with one closed formula per curve, keeping no
 * state between calls.
 */
#include "engine/ui/AnimationClip.h"

#include <cmath>
#include <numbers>

namespace engine {

float EvaluateEase(AnimationEase ease, float t) {
  // Clamping pins the ends exactly: the OutElastic formula alone would give about 1.0005 at t = 1.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float kBack = 1.70158f;
  switch (ease) {
    case AnimationEase::Linear: return t;
    case AnimationEase::InQuad: return t * t;
    case AnimationEase::OutQuad: return t * (2 - t);
    case AnimationEase::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case AnimationEase::InCubic: return t * t * t;
    case AnimationEase::OutCubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case AnimationEase::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case AnimationEase::OutQuart: {
      const float u = 1 - t;
      return 1 - u * u * u * u;
    }
    case AnimationEase::InBack: return t * t * ((kBack + 1) * t - kBack);
    case AnimationEase::OutBack: {
      const float u = t - 1;
      // Overshoots before settling: t = 0.5 gives u = -0.5 and a result of about 1.088.
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case AnimationEase::OutElastic: {
      constexpr float kPeriod = 0.3f;
      return std::pow(2.0f, -10 * t) * std::sin((t - kPeriod / 4) * (2 * std::numbers::pi_v<float>) / kPeriod) + 1;
    }
    case AnimationEase::OutBounce: {
      constexpr float n = 7.5625f, d = 2.75f;
      if (t < 1 / d) return n * t * t;
      // Each later bounce shifts t to its parabola's centre, then adds that parabola's floor: t =
      // 0.5 becomes about -0.045 and yields about 0.766.
      if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
      }
      if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
      }
      t -= 2.625f / d;
      return n * t * t + 0.984375f;
    }
  }
  return t;
}

}  // namespace engine
