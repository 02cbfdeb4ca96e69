/*
 * Tests a point by comparing its per-axis distance from the center with half the size.
 */
#include "engine/mesh/Bounds.h"

#include <cmath>

namespace engine {

bool Bounds::Contains(const glm::vec3& p, float tolerance) const {
  const glm::vec3 d = p - center;
  const glm::vec3 e = Extents();
  return std::fabs(d.x) <= e.x + tolerance && std::fabs(d.y) <= e.y + tolerance &&
         std::fabs(d.z) <= e.z + tolerance;
}

}  // namespace engine
