#pragma once
// [SECTION] UiMesh: the triangles one graphic draws, in its local rect coordinates.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/DrawList2D.h"

namespace engine {

/// Vertices in canvas units relative to the graphic's pivot; the UI system moves them to screen
/// pixels. One texture per graphic (nullptr = plain colour).
struct UiMesh {
  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;
  std::shared_ptr<Texture> texture;

  /// Empties the mesh for the next graphic.
  void Clear() {
    vertices.clear();
    indices.clear();
    texture.reset();
  }
  /// A quad from corners bottom-left, bottom-right, top-right, top-left.
  void AddQuad(const glm::vec2 (&p)[4], const glm::vec2 (&uv)[4], const glm::vec4& color) {
    const auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({p[i], uv[i], color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  }
  /// A quad spanning the rectangle [p0, p1] with uvs [uv0 at p0, uv1 at p1].
  void AddRect(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, const glm::vec4& color) {
    const glm::vec2 p[4] = {{p0.x, p0.y}, {p1.x, p0.y}, {p1.x, p1.y}, {p0.x, p1.y}};
    const glm::vec2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    AddQuad(p, uv, color);
  }
};

}  // namespace engine
