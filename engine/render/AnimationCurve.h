#pragma once
// [SECTION] AnimationCurve: a value over time from keyframes with tangents (cubic Hermite).

#include <vector>

namespace engine {

/// One key: value at time, with the slopes arriving (in) and leaving (out).
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // value units per time unit
  float outTangent = 0;
};

/// Keys sorted by time; before the first and after the last key the curve holds their values.
class AnimationCurve {
 public:
  /// A constant 1 (what a width curve means by "no shaping").
  AnimationCurve();
  /// From keys in any order (sorted by time here).
  explicit AnimationCurve(std::vector<Keyframe> keys);
  /// The same value at every time.
  static AnimationCurve Constant(float value);
  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// Keys without tangents: the tangents become the slopes to the neighbours (piecewise linear).
  static AnimationCurve FromPoints(const std::vector<std::pair<float, float>>& points);

  /// Keys sorted by time.
  const std::vector<Keyframe>& keys() const { return keys_; }
  /// Replaces the keys (sorted by time here).
  void SetKeys(std::vector<Keyframe> keys);
  /// Inserts a key (times kept sorted); returns its index.
  int AddKey(const Keyframe& key);

  /// Value at time t; 0 for a curve without keys.
  float Evaluate(float t) const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
