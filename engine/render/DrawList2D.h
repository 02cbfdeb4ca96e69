#pragma once
// [SECTION] DrawList2D: textured, coloured triangles in screen pixels, drawn over the 3D scene.
//
// Screen pixels: origin at the bottom-left of the window, x right, y up (the same as touches
// and as the UI's world coordinates).

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

struct Vertex2D {
  glm::vec2 position;  // screen pixels
  glm::vec2 uv;        // texture coordinates, (0, 0) top-left
  glm::vec4 color;     // multiplied with the texture, straight alpha
};

/// One draw: a range of indices with one texture (nullptr = plain colour) and an optional
/// clip rectangle in screen pixels (x, y, width, height; width < 0 = no clip).
struct DrawCommand2D {
  std::shared_ptr<Texture> texture;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  glm::vec4 clip{0, 0, -1, -1};
};

/// Filled by the UI (and by overlays such as stand-in advertisements) every frame, in back-to-
/// front order; the renderer draws it after the 3D scene with alpha blending.
class DrawList2D {
 public:
  void Clear();
  /// Adds a quad from four corners (bottom-left, bottom-right, top-right, top-left).
  void AddQuad(const std::shared_ptr<Texture>& texture, const glm::vec2 corners[4], const glm::vec2 uvs[4],
               const glm::vec4& color, const glm::vec4& clip = {0, 0, -1, -1});
  /// Adds arbitrary triangles (indices relative to the given vertices).
  void AddTriangles(const std::shared_ptr<Texture>& texture, const std::vector<Vertex2D>& vertices,
                    const std::vector<uint32_t>& indices, const glm::vec4& clip = {0, 0, -1, -1});

  const std::vector<Vertex2D>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<DrawCommand2D>& commands() const { return commands_; }

 private:
  DrawCommand2D& CommandFor(const std::shared_ptr<Texture>& texture, const glm::vec4& clip);
  std::vector<Vertex2D> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawCommand2D> commands_;
};

}  // namespace engine
