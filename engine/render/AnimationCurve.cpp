/*
 * Stores keyframes in time order and evaluates them as a cubic Hermite spline. The constructors
 * and SetKeys establish the order, AddKey inserts without breaking it, and Evaluate depends on it
 * for its binary search. Linear and FromPoints only choose tangents, so straight segments go
 * through the same cubic as curved ones.
 */
#include "engine/render/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve() : keys_{{0, 1, 0, 0}, {1, 1, 0, 0}} {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve({{0, value, 0, 0}, {1, value, 0, 0}}); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so the slope is 0 then.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::FromPoints(const std::vector<std::pair<float, float>>& points) {
  std::vector<Keyframe> keys;
  for (const auto& [t, v] : points) keys.push_back({t, v, 0, 0});
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  for (size_t i = 0; i < keys.size(); ++i) {
    // Neighbours at the same time have no finite slope, so the tangent between them stays 0 and
    // the pair acts as a step.
    if (i > 0 && keys[i].time > keys[i - 1].time) {
      keys[i].inTangent = (keys[i].value - keys[i - 1].value) / (keys[i].time - keys[i - 1].time);
    }
    if (i + 1 < keys.size() && keys[i + 1].time > keys[i].time) {
      keys[i].outTangent = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
    }
  }
  return AnimationCurve(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys_ = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // upper_bound puts the new key after existing keys of equal time.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are per time unit while s runs 0..1, hence the factor dt. Keys (0, 0) and (2, 4) with
  // slopes 2 give 0.5 + 2 - 0.5 = 2 at t = 1, the straight line's midpoint.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
