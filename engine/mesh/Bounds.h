#pragma once

#include <glm/vec3.hpp>

namespace engine {

/// Axis-aligned box given by its center and full size (a zero size is a single point).
struct Bounds {
  glm::vec3 center{0.0f};  // local units
  glm::vec3 size{0.0f};    // full edge lengths, never negative

  /// Corner with the smallest coordinates.
  glm::vec3 Min() const { return center - size * 0.5f; }
  /// Corner with the largest coordinates.
  glm::vec3 Max() const { return center + size * 0.5f; }
  /// Half of size.
  glm::vec3 Extents() const { return size * 0.5f; }

  /// Box spanning min..max; max must not be below min on any axis.
  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    return Bounds{(min + max) * 0.5f, max - min};
  }
  /// True when the point lies inside or on the box, with a tolerance in local units.
  bool Contains(const glm::vec3& p, float tolerance = 0.0f) const;
};

}  // namespace engine
