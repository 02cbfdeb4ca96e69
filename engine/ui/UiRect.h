#pragma once
// [SECTION] UiRect: an axis-aligned rectangle in canvas units (x right, y up).

#include <glm/vec2.hpp>

namespace engine {

/// Rectangle by its bottom-left corner and size.
struct UiRect {
  float x = 0;       // left edge
  float y = 0;       // bottom edge
  float width = 0;
  float height = 0;

  /// Corners, size and centre.
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Edges included, so touches on a border between two buttons hit one of them.
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace engine
