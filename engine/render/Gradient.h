#pragma once
// [SECTION] Gradient: a colour over 0..1 (a trail's or a particle's lifetime) from colour and alpha keys.

#include <vector>

#include "engine/core/Color.h"

namespace engine {

/// A colour at a point of the gradient (time 0..1); its alpha is ignored (alpha keys hold it).
struct GradientColorKey {
  Color color;
  float time = 0;  // 0..1
};

/// An alpha at a point of the gradient (time 0..1).
struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;  // 0..1
};

/// Blend: colours mix between keys; Fixed: each key's colour holds until the next key.
enum class GradientMode { Blend, Fixed };

/// Colour keys and alpha keys, each kept sorted by time. Copyable value: read the keys, change
/// them and store them back with SetKeys.
class Gradient {
 public:
  /// Opaque white everywhere.
  Gradient();
  /// From a to b (alpha from a.a to b.a).
  static Gradient Between(const Color& a, const Color& b);

  /// The keys, sorted by time; copy, change and store back with SetKeys.
  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
  /// Replaces both key lists; times are clamped to 0..1 and sorted. An empty list reads as
  /// white (colour) or opaque (alpha).
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  /// Replaces one of the two lists, as SetKeys.
  void SetColorKeys(std::vector<GradientColorKey> keys);
  void SetAlphaKeys(std::vector<GradientAlphaKey> keys);

  GradientMode mode = GradientMode::Blend;  // Fixed: each key holds until the next one

  /// Colour at time t (clamped to 0..1).
  Color Evaluate(float t) const;

  /// Same mode and the same keys.
  friend bool operator==(const Gradient&, const Gradient&);

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
