#pragma once
// [SECTION] MeshData: the engine's triangle mesh in its own (local) space.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/mesh/Bounds.h"

namespace engine {

/// Triangle mesh: flat vertex arrays plus one triangle index list per material slot.
/// Vertices at equal positions may be split (uv seams, hard edges); nothing here welds them.
struct MeshData {
  std::vector<glm::vec3> positions;              // local units
  std::vector<glm::vec3> normals;                // unit length; empty or one per position
  std::vector<glm::vec2> uvs;                    // empty or one per position
  std::vector<glm::vec4> colors;                 // linear RGBA; empty or one per position
  std::vector<std::vector<uint32_t>> submeshes;  // triangles as index triples; submesh i uses material slot i
  Bounds bounds;                                 // box of all positions; call RecalculateBounds after edits

  /// Number of vertices (entries of positions).
  size_t VertexCount() const { return positions.size(); }
  /// Number of triangles over all submeshes (index count / 3, rounded down).
  size_t TriangleCount() const;
  /// Empties every array and resets bounds; keeps allocated capacity for reuse.
  void Clear();
  /// Sets bounds to the box of all positions (a zero box at the origin when there are none).
  void RecalculateBounds();
  /// Sets one area-weighted normal per vertex index from the triangles using it. Split vertices
  /// keep separate normals; a vertex used by no (or only zero-area) triangle gets +Y.
  void RecalculateNormals();
  /// Checks array sizes, index ranges, finite values and bounds. Returns "" when valid, else one
  /// line per problem (the first few, then a count of the rest).
  std::string Validate() const;
};

}  // namespace engine
