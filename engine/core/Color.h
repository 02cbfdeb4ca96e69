#pragma once
// [SECTION] Color: linear RGBA, channels 0..1.

#include <glm/vec4.hpp>

namespace engine {

/// RGBA colour with channels in 0..1 (alpha 1 = opaque).
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  /// From 0..255 channels.
  static constexpr Color Bytes(int r, int g, int b, int a = 255) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
  }
  glm::vec4 vec4() const { return {r, g, b, a}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
