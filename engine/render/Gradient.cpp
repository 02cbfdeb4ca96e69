/*
 * Evaluates colour and alpha as two independent key tracks and joins them into one Color. The
 * setters clamp and sort each list, and Sample relies on that order to find the pair of keys
 * around a time. Because the tracks are separate, their keys may differ in number and in times.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

#include <glm/vec3.hpp>

namespace engine {
namespace {

// Shared by both tracks: get extracts the value to blend from a key, and fallback is returned for
// an empty list. Times outside the keys take the nearest end key's value.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (size_t i = 1; i < keys.size(); ++i) {
    // Stops at the first key at or after t, so t lies between keys i - 1 and i. Of several keys at
    // one time, t exactly there reads the first, and later times blend from the last, which makes
    // a hard edge.
    if (t > keys[i].time) continue;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    // Fixed switches exactly at b's time, not after it.
    if (mode == GradientMode::Fixed) return t < b.time ? get(a) : get(b);
    const float span = b.time - a.time;
    // Keys at 0.2 and 0.6 give f = 0.5 at t = 0.4.
    const float f = span > 0 ? (t - a.time) / span : 1.0f;
    return get(a) + (get(b) - get(a)) * f;
  }
  return get(keys.back());
}

}  // namespace

Gradient::Gradient() : colorKeys_{{Color::White(), 0.0f}, {Color::White(), 1.0f}}, alphaKeys_{{1, 0}, {1, 1}} {}

Gradient Gradient::Between(const Color& a, const Color& b) {
  Gradient g;
  g.SetKeys({{a, 0.0f}, {b, 1.0f}}, {{a.a, 0.0f}, {b.a, 1.0f}});
  return g;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  SetColorKeys(std::move(colorKeys));
  SetAlphaKeys(std::move(alphaKeys));
}

void Gradient::SetColorKeys(std::vector<GradientColorKey> keys) {
  // Clamping comes before sorting: keys at 1.5 and 1.2 both become 1 and then keep their given
  // order.
  for (auto& k : keys) k.time = std::clamp(k.time, 0.0f, 1.0f);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  colorKeys_ = std::move(keys);
}

void Gradient::SetAlphaKeys(std::vector<GradientAlphaKey> keys) {
  for (auto& k : keys) k.time = std::clamp(k.time, 0.0f, 1.0f);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  alphaKeys_ = std::move(keys);
}

Color Gradient::Evaluate(float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  const glm::vec3 rgb = Sample(colorKeys_, t, mode, glm::vec3(1.0f), [](const GradientColorKey& k) {
    return glm::vec3(k.color.r, k.color.g, k.color.b);
  });
  const float a = Sample(alphaKeys_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return Color(rgb.r, rgb.g, rgb.b, a);
}

// Compares stored keys exactly, not the resulting look: an extra key that changes no colour still
// makes two gradients unequal. The size checks come first so the loops can index both lists.
bool operator==(const Gradient& a, const Gradient& b) {
  if (a.mode != b.mode || a.colorKeys_.size() != b.colorKeys_.size() || a.alphaKeys_.size() != b.alphaKeys_.size()) {
    return false;
  }
  for (size_t i = 0; i < a.colorKeys_.size(); ++i) {
    if (!(a.colorKeys_[i].color == b.colorKeys_[i].color) || a.colorKeys_[i].time != b.colorKeys_[i].time) return false;
  }
  for (size_t i = 0; i < a.alphaKeys_.size(); ++i) {
    if (a.alphaKeys_[i].alpha != b.alphaKeys_[i].alpha || a.alphaKeys_[i].time != b.alphaKeys_[i].time) return false;
  }
  return true;
}

}  // namespace engine
