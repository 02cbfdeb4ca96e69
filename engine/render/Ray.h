#pragma once
// [SECTION] Ray: a half-line in world space.

#include <glm/vec3.hpp>

namespace engine {

/// Origin plus unit direction.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  /// The point distance units along the ray.
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
