/*
 * Collects 2D geometry into one shared vertex and index buffer, plus commands that each cover a
 * contiguous run of indices. Both Add methods first get a command from CommandFor, then append
 * their data and extend that command's count. Clear empties all three lists together, since they
 * refer to each other by position.
 */
#include "engine/render/DrawList2D.h"

namespace engine {

void DrawList2D::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

DrawCommand2D& DrawList2D::CommandFor(const std::shared_ptr<Texture>& texture, const glm::vec4& clip) {
  // Consecutive draws with the same texture and clip share one command (one draw call).
  if (!commands_.empty()) {
    DrawCommand2D& last = commands_.back();
    // Only the last command may be extended: joining an earlier one would break its contiguous
    // range and the back-to-front order.
    if (last.texture == texture && last.clip == clip) return last;
  }
  DrawCommand2D cmd;
  cmd.texture = texture;
  // The range starts at the current end, so CommandFor must run before the caller appends indices.
  cmd.firstIndex = static_cast<uint32_t>(indices_.size());
  cmd.clip = clip;
  commands_.push_back(cmd);
  return commands_.back();
}

void DrawList2D::AddQuad(const std::shared_ptr<Texture>& texture, const glm::vec2 corners[4], const glm::vec2 uvs[4],
                         const glm::vec4& color, const glm::vec4& clip) {
  DrawCommand2D& cmd = CommandFor(texture, clip);
  const auto base = static_cast<uint32_t>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uvs[i], color});
  // Two triangles share the diagonal 0-2. With 8 vertices already stored, the indices are 8, 9,
  // 10, 8, 10, 11.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  cmd.indexCount += 6;
}

void DrawList2D::AddTriangles(const std::shared_ptr<Texture>& texture, const std::vector<Vertex2D>& vertices,
                              const std::vector<uint32_t>& indices, const glm::vec4& clip) {
  DrawCommand2D& cmd = CommandFor(texture, clip);
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  for (uint32_t i : indices) indices_.push_back(base + i);
  cmd.indexCount += static_cast<uint32_t>(indices.size());
}

}  // namespace engine
