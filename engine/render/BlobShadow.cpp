/*
 * Turns the combined world bounds of an object's mesh renderers into one flat, faded quad on a
 * horizontal plane. BuildGeometry gets centre, diameter and alpha from Footprint and appends
 * nothing when it returns false. The component is in the shared RenderList only between OnEnable
 * and OnDisable.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/detail/RenderList.h"

namespace engine {

void BlobShadow::OnEnable() { detail::RenderList<BlobShadow>::Add(this); }
void BlobShadow::OnDisable() { detail::RenderList<BlobShadow>::Remove(this); }

bool BlobShadow::Footprint(glm::vec3& center, float& diameter, float& alpha) const {
  std::vector<MeshRenderer*> renderers;
  sceneObject().GetComponentsInChildren(renderers);
  bool any = false;
  glm::vec3 lo(0.0f), hi(0.0f);
  for (MeshRenderer* r : renderers) {
    if (!r->enabled() || !r->mesh()) continue;
    const Bounds b = r->bounds();
    // The first usable renderer replaces the zero start values; otherwise the world origin would
    // be merged into the bounds.
    lo = any ? glm::min(lo, b.Min()) : b.Min();
    hi = any ? glm::max(hi, b.Max()) : b.Max();
    any = true;
  }
  if (!any) return false;
  const float height = lo.y - groundHeight;
  // A body sunk below the ground (falling through a hole) casts nothing onto it.
  if (hi.y < groundHeight) return false;
  // A fadeHeight of 0 or less turns fading off. With fadeHeight 3 and opacity 0.5, a lowest point
  // 1.5 above the ground gives alpha 0.25; a partly sunk body clamps to full opacity.
  const float fade = fadeHeight > 0 ? 1.0f - std::clamp(height / fadeHeight, 0.0f, 1.0f) : 1.0f;
  alpha = std::clamp(opacity, 0.0f, 1.0f) * fade;
  diameter = std::max(hi.x - lo.x, hi.z - lo.z) * sizeMultiplier;
  center = {(lo.x + hi.x) * 0.5f, groundHeight, (lo.z + hi.z) * 0.5f};
  return alpha > 0.0f && diameter > 0.0f;
}

uint32_t BlobShadow::BuildGeometry(DynamicGeometry& out) const {
  glm::vec3 c;
  float d = 0, a = 0;
  if (!Footprint(c, d, a)) return 0;
  const float r = d * 0.5f;
  const glm::vec4 color(1, 1, 1, a);
  const glm::vec3 up(0, 1, 0);
  // The buffer may already hold other geometry, so indices are offset by its size before this
  // quad.
  const auto base = static_cast<uint32_t>(out.vertices.size());
  out.vertices.push_back({c + glm::vec3(-r, 0, -r), up, {0, 0}, color});
  out.vertices.push_back({c + glm::vec3(-r, 0, r), up, {0, 1}, color});
  out.vertices.push_back({c + glm::vec3(r, 0, r), up, {1, 1}, color});
  out.vertices.push_back({c + glm::vec3(r, 0, -r), up, {1, 0}, color});
  for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + k);
  return 6;
}

}  // namespace engine
