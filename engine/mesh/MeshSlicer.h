#pragma once
// [SECTION] Plane slicing of closed meshes into two capped pieces.

#include "engine/mesh/MeshData.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class MeshSlicerScratch;

/// Cutting plane in the mesh's own space. "Front" is the side the normal points to.
struct SlicePlane {
  glm::vec3 point{0.0f};                   // any point on the plane, local units
  glm::vec3 normal{0.0f, 1.0f, 0.0f};      // any length but zero; normalised internally
};

/// Texturing of the cut face: its points, projected onto the plane, are mapped into this uv
/// rectangle (uniform scale, centred, so the cut face is not stretched).
struct SliceCap {
  glm::vec2 uvMin{0.0f, 0.0f};  // corner of the cut-face texture region, uv units
  glm::vec2 uvMax{1.0f, 1.0f};  // opposite corner
};

/// What one cut found, for diagnostics (see MeshSlicerScratch::LastStats).
struct SliceStats {
  int capLoops = 0;      // closed outer boundaries of the cross-section
  int capHoles = 0;      // closed boundaries of holes inside them
  int openChains = 0;    // cut chains that did not close (input not closed); left uncapped
  int droppedHoles = 0;  // holes inside no outer boundary (noise); capped on their own, facing either way
  int capTriangles = 0;  // triangles of the cap submesh of each piece
};

/// Cuts `in` by `plane` into `front` and `back` and caps each cut face. Both pieces keep the
/// input's submeshes and get one more (index = in.submeshes.size()) holding the cap, whose
/// normals face out of the piece (-normal on front, +normal on back) and whose uvs lie in `cap`.
/// Normals, uvs and colors are interpolated along cut edges (a cap vertex gets white); absent
/// attributes stay absent. A closed input (edges shared by two triangles once equal positions
/// are welded) gives closed pieces. Returns false and leaves both pieces empty when the plane
/// misses or only touches the mesh, or the input is invalid (logged). `scratch` (optional, not
/// shared between threads) keeps working memory so repeated cuts do not allocate.
bool SliceMesh(const MeshData& in, const SlicePlane& plane, const SliceCap& cap, MeshData& front, MeshData& back,
               MeshSlicerScratch* scratch = nullptr);

}  // namespace engine
