#pragma once
// Procedural closed meshes and mesh checks shared by the mesh tests (and the slicer benchmark).

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/mesh/MeshData.h"

namespace engine::test {

/// Closed surface of revolution around +Y from a profile (y, radius) running from the top pole
/// (radius 0) to the bottom pole (radius 0). Split vertices at the uv seam and at each pole, as
/// content tools write them; seam copies have bitwise equal positions. Optional colors.
MeshData MakeRevolution(const std::vector<glm::vec2>& profile, int segments, bool withColors = false);

/// UV ellipsoid with the given radii: rows+1 vertex rows from pole to pole, so an even row
/// count puts a ring of vertices exactly on y = 0; 2 * segments * (rows - 1) triangles.
MeshData MakeEllipsoid(glm::vec3 radii, int segments, int rows, bool withColors = false);

/// Two spheres of radius lobeRadius with centres at y = +-lobeOffset, joined by a neck.
MeshData MakeDumbbell(float lobeRadius, float lobeOffset, float neckRadius, int segments, int rows);

/// Torus around +Z: ring radius R, tube radius r; tube angle 0 on the outer equator (z = 0), so
/// an even tubeSegments puts both equators' vertices on z = 0. Seams are split.
MeshData MakeTorus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments);

/// Axis-aligned box with 24 vertices (flat normals, split corners); uvs and colors are linear
/// functions of position (uv = (x + z, y), color = (x, y, z, 1)).
MeshData MakeBox(glm::vec3 min, glm::vec3 max);

/// L-shaped prism: the polygon (0,0) (2,0) (2,1) (1,1) (1,2) (0,2) in XY extruded over z in [0, 1].
/// Its face between (2,1) and (1,1) lies in the plane y = 1.
MeshData MakeLPrism();

/// Signed volume enclosed by the triangles (positive for outward winding).
double SignedVolume(const MeshData& mesh);

/// Empty when, after welding equal positions, every directed edge appears exactly once and its
/// reverse exactly once (closed, consistently oriented); otherwise a description of the fault.
/// Triangles that collapse under welding are ignored.
std::string ClosedManifoldProblems(const MeshData& mesh);

/// Number of edge-connected groups of triangles in one submesh, welding equal positions.
int ConnectedComponents(const MeshData& mesh, size_t submesh);

/// Sum of triangle areas of one submesh.
double SubmeshArea(const MeshData& mesh, size_t submesh);

}  // namespace engine::test
