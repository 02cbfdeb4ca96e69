/*
 * Turns a list of points into a triangle strip-like band by placing two vertices at each point,
 * half the width to either side, and two triangles between neighbours. New data is appended to the
 * output, so several ribbons can share one geometry.
 */
#include "engine/render/detail/Ribbon.h"

namespace engine::detail {

uint32_t BuildRibbon(const std::vector<RibbonPoint>& points, const glm::vec3& viewPosition, DynamicGeometry& out,
                     const glm::vec3* faceNormal) {
  const size_t n = points.size();
  if (n < 2) return 0;
  const auto base = static_cast<uint32_t>(out.vertices.size());
  glm::vec3 lastSide(1, 0, 0);
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3 prev = points[i == 0 ? 0 : i - 1].position;
    // Inner points take their direction from both neighbours, which smooths bends; the first and
    // last use their single neighbour.
    const glm::vec3 next = points[i + 1 < n ? i + 1 : n - 1].position;
    glm::vec3 tangent = next - prev;
    const glm::vec3 toView = faceNormal ? *faceNormal : viewPosition - points[i].position;
    glm::vec3 side = glm::cross(tangent, toView);
    const float len = glm::length(side);
    // Points on top of each other or a strip seen end-on: keep the previous side.
    side = len > 1e-6f ? side / len : lastSide;
    lastSide = side;
    const glm::vec3 half = side * (points[i].width * 0.5f);
    const glm::vec3 normal = glm::length(toView) > 1e-6f ? glm::normalize(toView) : glm::vec3(0, 1, 0);
    out.vertices.push_back({points[i].position - half, normal, {points[i].u, 0.0f}, points[i].color});
    out.vertices.push_back({points[i].position + half, normal, {points[i].u, 1.0f}, points[i].color});
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // Starting at the old vertex count keeps indices right after earlier ribbons: base 10 and i 1
    // give 12, 14, 13 and 13, 14, 15.
    const uint32_t a = base + 2 * i;
    for (uint32_t k : {a, a + 2, a + 1, a + 1, a + 2, a + 3}) out.indices.push_back(k);
  }
  return static_cast<uint32_t>((n - 1) * 6);
}

}  // namespace engine::detail
