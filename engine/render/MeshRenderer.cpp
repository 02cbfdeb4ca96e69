/*
 * Looks up the mesh through the object's MeshFilter on every call and caches nothing, so both
 * boxes follow a swapped mesh at once. Enabling and disabling the component enters it in the
 * shared render list and takes it out.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/detail/RenderList.h"

namespace engine {

Bounds TransformBounds(const Bounds& local, const glm::mat4& m) {
  const glm::vec3 center = glm::vec3(m * glm::vec4(local.center, 1.0f));
  const glm::vec3 e = local.Extents();
  glm::vec3 extents(0.0f);
  // Summing absolute values keeps every half-size positive under rotation: a quarter turn about z
  // takes (2, 1, 0) to (1, 2, 0).
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) extents[row] += std::abs(m[col][row]) * e[col];
  }
  return Bounds{center, extents * 2.0f};
}

Mesh* MeshRenderer::mesh() const {
  MeshFilter* f = sceneObject().GetComponent<MeshFilter>();
  return f ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::localBounds() const {
  Mesh* m = mesh();
  return m ? m->bounds() : Bounds{};
}

Bounds MeshRenderer::bounds() const {
  Mesh* m = mesh();
  if (!m) return Bounds{transform().position(), glm::vec3(0.0f)};
  return TransformBounds(m->bounds(), transform().localToWorld());
}

void MeshRenderer::OnEnable() { detail::RenderList<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { detail::RenderList<MeshRenderer>::Remove(this); }

}  // namespace engine
