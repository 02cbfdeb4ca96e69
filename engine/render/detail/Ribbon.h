#pragma once
// Camera-facing strips through a list of points (trails and lines).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"

namespace engine::detail {

struct RibbonPoint {
  glm::vec3 position{0.0f};  // world
  float width = 0;           // full width, world units
  glm::vec4 color{1.0f};
  float u = 0;               // texture coordinate along the strip
};

/// Appends a strip facing viewPosition, or facing along faceNormal when it is given (a trail
/// lying flat on the ground); returns the number of indices added (0 for < 2 points).
/// uv.y runs 0..1 across the strip.
uint32_t BuildRibbon(const std::vector<RibbonPoint>& points, const glm::vec3& viewPosition, DynamicGeometry& out,
                     const glm::vec3* faceNormal = nullptr);

}  // namespace engine::detail
