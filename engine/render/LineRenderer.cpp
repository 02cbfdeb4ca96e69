/*
 * Turns a stored list of points into a ribbon for a given view. Enabling puts the component in a
 * shared render list and disabling takes it out. The box and the strip both read points through
 * WorldPoint, so they agree on the space the points are in.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/detail/Ribbon.h"
#include "engine/render/detail/RenderList.h"

namespace engine {

void LineRenderer::OnEnable() { detail::RenderList<LineRenderer>::Add(this); }
void LineRenderer::OnDisable() { detail::RenderList<LineRenderer>::Remove(this); }

void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer on " + sceneObject().Path() + ": SetPosition(" + std::to_string(index) +
               ") outside 0.." + std::to_string(positionCount() - 1));
    return;
  }
  positions[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
  return positions[static_cast<size_t>(index)];
}

glm::vec3 LineRenderer::WorldPoint(size_t i) const {
  return useWorldSpace ? positions[i] : transform().TransformPoint(positions[i]);
}

Bounds LineRenderer::bounds() const {
  // With no points the box has zero size at the object's own position, since WorldPoint(0) would
  // read past the end.
  if (positions.empty()) return Bounds{transform().position(), glm::vec3(0.0f)};
  glm::vec3 lo = WorldPoint(0), hi = lo;
  for (size_t i = 1; i < positions.size(); ++i) {
    lo = glm::min(lo, WorldPoint(i));
    hi = glm::max(hi, WorldPoint(i));
  }
  // The line runs along the middle of the strip, so half the wider end is the margin: widths 0.1
  // and 0.5 pad by 0.25.
  const glm::vec3 pad(std::max(startWidth, endWidth) * 0.5f);
  return Bounds::FromMinMax(lo - pad, hi + pad);
}

uint32_t LineRenderer::BuildGeometry(const ViewInfo& view, DynamicGeometry& out) const {
  if (positions.size() < 2) return 0;
  std::vector<glm::vec3> world;
  world.reserve(positions.size() + 1);
  for (size_t i = 0; i < positions.size(); ++i) world.push_back(WorldPoint(i));
  // The closing segment counts towards the length, so the end width and colour land on this
  // repeated first point.
  if (loop) world.push_back(world.front());
  std::vector<float> along(world.size(), 0.0f);
  for (size_t i = 1; i < world.size(); ++i) along[i] = along[i - 1] + glm::distance(world[i - 1], world[i]);
  const float total = along.back();
  std::vector<detail::RibbonPoint> pts;
  pts.reserve(world.size());
  for (size_t i = 0; i < world.size(); ++i) {
    // Segments of 1 and 3 units give along 0, 1, 4 and t 0, 0.25, 1. If the points coincide, the
    // total is zero and the index fraction avoids dividing by it.
    const float t = total > 0 ? along[i] / total : static_cast<float>(i) / static_cast<float>(world.size() - 1);
    const glm::vec4 c = glm::mix(startColor.vec4(), endColor.vec4(), t);
    pts.push_back({world[i], startWidth + (endWidth - startWidth) * t, c, along[i]});
  }
  const glm::vec3 up = transform().up();
  return detail::BuildRibbon(pts, view.position, out, alignment == LineAlignment::TransformY ? &up : nullptr);
}

}  // namespace engine
