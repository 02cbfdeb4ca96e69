#pragma once
// [SECTION] MeshPrimitives: simple meshes made in code (ground, props, demo scenes, tests).
//
// Front faces follow the engine's rule: for a triangle (a, b, c), cross(b - a, c - a) points out.

#include "engine/mesh/MeshData.h"

namespace engine {

/// Builders of MeshData with normals, uvs, bounds and one submesh.
class MeshPrimitives {
 public:
  /// UV sphere of radius around the origin; segments around, rings from pole to pole. Split at
  /// the uv seam and the poles, with bitwise equal copies, so it is closed once welded.
  static MeshData Sphere(float radius = 0.5f, int segments = 32, int rings = 16);
  /// Box of size centred at the origin, one flat normal per face.
  static MeshData Box(const glm::vec3& size = glm::vec3(1.0f));
  /// Horizontal plane (normal +y) of width (x) by length (z), centred at the origin, split in
  /// cellsX * cellsZ quads; uv (0, 0) at the -x, +z corner.
  static MeshData Plane(float width = 10, float length = 10, int cellsX = 1, int cellsZ = 1);
  /// Upright cylinder of radius and height centred at the origin, capped; its seam and rims are
  /// split with bitwise equal copies, so it is closed once welded.
  static MeshData Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
};

}  // namespace engine
