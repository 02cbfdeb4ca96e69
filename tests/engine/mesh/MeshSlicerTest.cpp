/*
 * Cuts test meshes with a plane through SliceMesh and checks the front and back pieces as geometry
 * rather than against stored output. ExpectGoodCut holds the shared promises: both pieces are
 * closed, their volumes add up to the input's, each lies on its own side, and a cap submesh
 * appended last closes the cut. The tests choose meshes and planes that strain one of these
 * promises, then read loop, hole and open chain counts from the scratch, which holds the
 * statistics of its latest cut. Other tests feed a kept piece back in as the next input, so errors
 * that build up over several cuts show too. Rejected input and open meshes are checked through
 * captured log lines instead.
 */
#include "engine/mesh/MeshSlicer.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/mesh/MeshGltf.h"
#include "engine/mesh/MeshSlicerScratch.h"
#include "tests/engine/mesh/TestMeshes.h"

namespace engine {
namespace {

using test::ClosedManifoldProblems;
using test::SignedVolume;

constexpr double kPi = 3.14159265358979323846;

// Everything a good cut promises, checked on both pieces.
void ExpectGoodCut(const MeshData& in, const SlicePlane& plane, const SliceCap& cap, const MeshData& front,
                   const MeshData& back) {
  // The cap is appended after the input's own submeshes, so its index equals their count. A sphere
  // with one submesh gets its cap at index 1, and a body that was cut before keeps its older caps
  // at lower indices.
  const size_t capIndex = in.submeshes.size();
  // A failed ASSERT leaves only this helper, not the calling test. Stopping here matters because
  // the code below indexes submeshes[capIndex].
  ASSERT_EQ(front.submeshes.size(), capIndex + 1);
  ASSERT_EQ(back.submeshes.size(), capIndex + 1);
  // Validate and ClosedManifoldProblems return text, empty when nothing is wrong, so comparing
  // with "" prints the actual problem on failure.
  EXPECT_EQ(front.Validate(), "");
  EXPECT_EQ(back.Validate(), "");
  EXPECT_EQ(ClosedManifoldProblems(front), "") << "front piece";
  EXPECT_EQ(ClosedManifoldProblems(back), "") << "back piece";

  // The volume is signed, so a piece whose triangles are wound inside out comes out negative and
  // fails the checks for more than zero, even if the sum happened to match.
  const double volume = SignedVolume(in), frontVolume = SignedVolume(front), backVolume = SignedVolume(back);
  EXPECT_GT(frontVolume, 0.0);
  EXPECT_GT(backVolume, 0.0);
  EXPECT_NEAR(frontVolume + backVolume, volume, 1e-5 * std::fabs(volume));

  const glm::vec3 n = glm::normalize(plane.normal);
  const glm::vec3 size = in.bounds.size;
  // The tolerance grows with the mesh: a largest side of 2 allows a distance of 2e-4 from the
  // plane. Distances are measured along the normalised n, because the caller's normal may have any
  // length.
  const float tolerance = 1e-4f * std::max({size.x, size.y, size.z});
  // The sign lets one loop check both pieces. Front vertices must have a distance of at least
  // -tolerance along n, and for the back piece the distance is negated first.
  for (const auto& [piece, sign] : {std::pair{&front, 1.0f}, std::pair{&back, -1.0f}}) {
    SCOPED_TRACE(sign > 0 ? "front piece" : "back piece");
    for (const glm::vec3& p : piece->positions) ASSERT_GE(sign * glm::dot(p - plane.point, n), -tolerance);
    for (const glm::vec3& normal : piece->normals) ASSERT_NEAR(glm::length(normal), 1.0f, 1e-3f);

    // The cap looks away from the material it closes. The front piece lies on the +n side, so its
    // cap faces -n, and the back piece's cap faces +n.
    const glm::vec3 outward = -sign * n;
    const std::vector<uint32_t>& capTris = piece->submeshes[capIndex];
    ASSERT_FALSE(capTris.empty());
    for (uint32_t v : capTris) {
      ASSERT_NEAR(glm::dot(piece->positions[v] - plane.point, n), 0.0f, tolerance);
      // Normals and uvs are optional. The guards keep a mesh that has none from being indexed out
      // of range, and the loop over normals above simply has nothing to do.
      if (!piece->normals.empty()) {
        ASSERT_NEAR(glm::dot(piece->normals[v], outward), 1.0f, 1e-6f);
      }
      if (!piece->uvs.empty()) {
        const glm::vec2 uv = piece->uvs[v];
        ASSERT_GE(uv.x, cap.uvMin.x - 1e-6f);
        ASSERT_GE(uv.y, cap.uvMin.y - 1e-6f);
        ASSERT_LE(uv.x, cap.uvMax.x + 1e-6f);
        ASSERT_LE(uv.y, cap.uvMax.y + 1e-6f);
      }
    }
    // No cap triangle may face into the piece: that would be an overlap or a filled hole.
    // Only slivers between nearly collinear cut points may flip, by less than float rounding
    // of the positions plus the triangulator's straight-corner tolerance.
    const double meshSize = std::max({size.x, size.y, size.z});
    // The dot product with the unit outward vector is twice the triangle's signed area. Dividing
    // the limit by the longest edge gives the height by which a sliver may flip: with an edge of
    // 0.5 on a mesh of size 2 that is 5e-6 + 2e-6 = 7e-6. The work is done in double so that the
    // test's own rounding stays far below this.
    for (size_t i = 0; i < capTris.size(); i += 3) {
      const glm::dvec3 a(piece->positions[capTris[i]]), b(piece->positions[capTris[i + 1]]),
          c(piece->positions[capTris[i + 2]]);
      const double longest = std::max({glm::length(b - a), glm::length(c - b), glm::length(a - c)});
      ASSERT_GE(glm::dot(glm::cross(b - a, c - a), glm::dvec3(outward)),
                -longest * (1e-5 * longest + 1e-6 * meshSize))
          << "cap triangle " << i / 3;
    }
  }
}

// Returns a fresh mesh on each call, so a test may damage or overwrite its copy. With 16 columns a
// row holds 17 vertices, because the uv seam column is stored twice.
MeshData UnitSphere() { return test::MakeEllipsoid(glm::vec3(1.0f), 16, 12); }

// [SECTION] planes through a sphere

struct PlaneCase {
  const char* reason;
  // The braces in the tables give the point first and the normal second. The normal need not have
  // unit length.
  SlicePlane plane;
};

TEST(MeshSlicerPlanes, SphereCutsAreClosedAndCapped) {
  const MeshData sphere = UnitSphere();
  const glm::vec3 vertex = sphere.positions[3 * 17 + 5];  // row 3, column 5
  // The offsets 5e-5 and 1e-6 lie on either side of the slicer's on-plane epsilon for this sphere.
  // If that epsilon changes past one of them, the case still runs but no longer tests what its
  // reason says.
  const PlaneCase cases[] = {
      {"generic plane near no vertex", {{0.1f, 0.2f, -0.05f}, {0.3f, 1.0f, 0.4f}}},
      {"through the equator ring: every ring vertex on the plane", {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}},
      {"same ring, normal reversed: the pieces swap", {{0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}},
      {"through one vertex only", {vertex, {0.2f, 1.0f, 0.1f}}},
      {"just outside epsilon of a ring: slivers next to every ring vertex", {{0.0f, 5e-5f, 0.0f}, {0, 1, 0}}},
      {"within epsilon of a ring: snapped onto it", {{0.0f, 1e-6f, 0.0f}, {0, 1, 0}}},
      {"close to the pole: only the pole fan is cut", {{0.0f, 0.97f, 0.0f}, {0, 1, 0}}},
      {"through the uv seam meridian and both poles", {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}},
      {"unnormalised normal", {{0.0f, 0.3f, 0.0f}, {0.0f, 5.0f, 1.0f}}},
  };
  const SliceCap cap;
  for (const PlaneCase& c : cases) {
    SCOPED_TRACE(c.reason);
    MeshData front, back;
    // A new scratch for each case keeps the counts below free of earlier cuts. The pointer is
    // optional, and tests that need no statistics leave it out.
    MeshSlicerScratch scratch;
    ASSERT_TRUE(SliceMesh(sphere, c.plane, cap, front, back, &scratch));
    ExpectGoodCut(sphere, c.plane, cap, front, back);
    // A sphere is convex, so a plane through it leaves one outline without holes, however many
    // vertices lie on the plane.
    EXPECT_EQ(scratch.LastStats().capLoops, 1);
    EXPECT_EQ(scratch.LastStats().capHoles, 0);
    EXPECT_EQ(scratch.LastStats().openChains, 0);
  }
}

TEST(MeshSlicerPlanes, NormalReversalSwapsPieces) {
  const MeshData sphere = UnitSphere();
  MeshData f1, b1, f2, b2;
  ASSERT_TRUE(SliceMesh(sphere, {{0, 0.3f, 0}, {0, 1, 0}}, {}, f1, b1));
  ASSERT_TRUE(SliceMesh(sphere, {{0, 0.3f, 0}, {0, -1, 0}}, {}, f2, b2));
  // Reversing the normal exchanges the roles, so f1 is compared with b2 and b1 with f2. Only
  // volumes are compared, which leaves the vertex order free to differ.
  EXPECT_NEAR(SignedVolume(f1), SignedVolume(b2), 1e-6);
  EXPECT_NEAR(SignedVolume(b1), SignedVolume(f2), 1e-6);
  EXPECT_LT(SignedVolume(f1), SignedVolume(b1));  // the front piece is the small top
}

// [SECTION] planes that miss or only touch

TEST(MeshSlicerMiss, NoPiecesWhenThePlaneMissesOrTouches) {
  const MeshData sphere = UnitSphere();
  const MeshData box = test::MakeBox(glm::vec3(-1.0f), glm::vec3(1.0f));
  struct MissCase {
    const char* reason;
    const MeshData* mesh;
    SlicePlane plane;
  };
  // Touching counts as missing. The bottom pole case reaches 1e-6 into the sphere, yet must give
  // no pieces, since otherwise one of them would be a speck without usable volume.
  const MissCase cases[] = {
      {"plane above the sphere", &sphere, {{0, 1.5f, 0}, {0, 1, 0}}},
      {"plane below the sphere, normal down", &sphere, {{0, -3, 0}, {0, -1, 0}}},
      {"tangent at the top pole vertex", &sphere, {{0, 1, 0}, {0, 1, 0}}},
      {"tangent at the bottom pole, within epsilon", &sphere, {{0, -1.0f + 1e-6f, 0}, {0, 1, 0}}},
      {"plane of a box face: touches a whole face", &box, {{0, 1, 0}, {0, 1, 0}}},
      {"plane through a box edge at 45 degrees", &box, {{1, 1, 0}, {1, 1, 0}}},
  };
  for (const MissCase& c : cases) {
    SCOPED_TRACE(c.reason);
    MeshData front = UnitSphere(), back = UnitSphere();  // stale content must be cleared
    MeshSlicerScratch scratch;
    // False means that there are no pieces, and both outputs must then be empty instead of one
    // holding the whole mesh.
    EXPECT_FALSE(SliceMesh(*c.mesh, c.plane, {}, front, back, &scratch));
    EXPECT_EQ(front.VertexCount(), 0u);
    EXPECT_EQ(back.VertexCount(), 0u);
    EXPECT_EQ(front.TriangleCount() + back.TriangleCount(), 0u);
  }
}

TEST(MeshSlicerMiss, RecuttingAlongTheLastPlaneOnlyTouchesTheCap) {
  const MeshData sphere = UnitSphere();
  MeshData front, back, again1, again2;
  ASSERT_TRUE(SliceMesh(sphere, {{0, 0.2f, 0}, {0.1f, 1, 0}}, {}, front, back));
  // The back piece's cap lies in this plane up to rounding, and the rest of the piece is behind
  // it. If the cut points did not land within epsilon of the plane, this would shave off a thin
  // layer instead of returning false.
  EXPECT_FALSE(SliceMesh(back, {{0, 0.2f, 0}, {0.1f, 1, 0}}, {}, again1, again2));
  // The negated normal describes the same plane with its sides exchanged, so now the front piece
  // lies wholly behind it.
  EXPECT_FALSE(SliceMesh(front, {{0, 0.2f, 0}, {-0.1f, -1, 0}}, {}, again1, again2));
}

// [SECTION] concave shapes: several loops and holes

TEST(MeshSlicerConcave, DumbbellCutBesideTheNeckGetsTwoCaps) {
  const MeshData dumbbell = test::MakeDumbbell(1.0f, 1.2f, 0.35f, 32, 48);
  const SlicePlane plane{{0.6f, 0, 0}, {1, 0, 0}};
  MeshData front, back;
  MeshSlicerScratch scratch;
  ASSERT_TRUE(SliceMesh(dumbbell, plane, {}, front, back, &scratch));
  ExpectGoodCut(dumbbell, plane, {}, front, back);
  // The plane misses the neck and crosses the two bulges separately, so the cut has two outlines
  // that must not be joined into one cap.
  EXPECT_EQ(scratch.LastStats().capLoops, 2);
  // Submesh 1 is the cap and submesh 0 the original surface. The back cap has two parts as well,
  // although they close a single body.
  EXPECT_EQ(test::ConnectedComponents(front, 1), 2);
  EXPECT_EQ(test::ConnectedComponents(back, 1), 2);
  // The front piece is two separate lens-shaped parts.
  EXPECT_EQ(test::ConnectedComponents(front, 0), 2);
}

TEST(MeshSlicerConcave, DumbbellCutThroughTheAxisFillsTheConcaveOutline) {
  const MeshData dumbbell = test::MakeDumbbell(1.0f, 1.2f, 0.35f, 32, 48);
  // z = 0 holds the seam meridian and the opposite one, so the outline is the profile itself.
  const SlicePlane plane{{0, 0, 0}, {0, 0, 1}};
  MeshData front, back;
  MeshSlicerScratch scratch;
  ASSERT_TRUE(SliceMesh(dumbbell, plane, {}, front, back, &scratch));
  ExpectGoodCut(dumbbell, plane, {}, front, back);
  EXPECT_EQ(scratch.LastStats().capLoops, 1);
  // Outline area from the profile: twice the trapezoids between consecutive profile rows.
  double outline = 0.0;
  // A row holds 32 + 1 vertices because of the doubled seam, so k * stride is column 0 of row k.
  // The 49 rows give 48 bands between them.
  const uint32_t stride = 33;
  for (uint32_t k = 0; k + 1 < 49; ++k) {
    const glm::vec3 a = dumbbell.positions[k * stride], b = dumbbell.positions[(k + 1) * stride];
    // x is the half width of the outline and y falls from row to row. A trapezoid has the area
    // (a.x + b.x) / 2 times its height, and doubling it for the mirrored half cancels the 2: half
    // widths 0.4 and 0.6 over a height of 0.1 add 0.1.
    outline += static_cast<double>(a.x + b.x) * static_cast<double>(a.y - b.y);
  }
  // A triangulation that bridged the concave waist would exceed this area. Both pieces are closed
  // by the same outline, so both caps must match it.
  EXPECT_NEAR(test::SubmeshArea(front, 1), outline, 1e-4 * outline);
  EXPECT_NEAR(test::SubmeshArea(back, 1), outline, 1e-4 * outline);
}

TEST(MeshSlicerConcave, TorusAxialCutGetsTwoCaps) {
  const MeshData torus = test::MakeTorus(1.0f, 0.35f, 48, 24);
  // The plane holds the torus axis, z, and so crosses the tube at two opposite places. The 0.05
  // turns it by about 2.9 degrees, less than the 7.5 degrees between ring columns, which keeps it
  // off the columns' vertices.
  const SlicePlane plane{{0, 0, 0}, {1, 0.05f, 0}};
  MeshData front, back;
  MeshSlicerScratch scratch;
  ASSERT_TRUE(SliceMesh(torus, plane, {}, front, back, &scratch));
  ExpectGoodCut(torus, plane, {}, front, back);
  EXPECT_EQ(scratch.LastStats().capLoops, 2);
  EXPECT_EQ(scratch.LastStats().capHoles, 0);
  EXPECT_EQ(test::ConnectedComponents(front, 1), 2);
}

TEST(MeshSlicerConcave, PlaneTangentAtATorusSaddleGivesTwoLoopsMeetingAtAVertex) {
  // x = R - r touches the inner equator at the vertex (R - r, 0, 0), a saddle point: the
  // cross-section is a figure eight whose lobes share that vertex.
  const MeshData torus = test::MakeTorus(1.0f, 0.35f, 48, 24);
  // 0.65 is the ring radius 1 minus the tube radius 0.35.
  const SlicePlane plane{{0.65f, 0, 0}, {1, 0, 0}};
  MeshData front, back;
  MeshSlicerScratch scratch;
  ASSERT_TRUE(SliceMesh(torus, plane, {}, front, back, &scratch));
  ExpectGoodCut(torus, plane, {}, front, back);
  // The walk along the cut arrives at the shared vertex twice and has to separate the lobes there.
  // Joining them would give one loop that touches itself, and reading one lobe as lying inside the
  // other would give a hole.
  EXPECT_EQ(scratch.LastStats().capLoops, 2);
  EXPECT_EQ(scratch.LastStats().capHoles, 0);
}

TEST(MeshSlicerConcave, TorusPlaneAlongTheHoleGivesAHoleTouchingTheOutline) {
  // Nearly parallel to the axis and grazing the inner equator: the hole meets the outline at
  // one cut point.
  const MeshData torus = test::MakeTorus(1.0f, 0.35f, 48, 24);
  const SlicePlane plane{{0.909413338f, 0.0f, -0.338074028f}, {0.0119259655f, 0.0f, 0.082031548f}};
  MeshData front, back;
  MeshSlicerScratch scratch;
  ASSERT_TRUE(SliceMesh(torus, plane, {}, front, back, &scratch));
  ExpectGoodCut(torus, plane, {}, front, back);
  EXPECT_EQ(scratch.LastStats().capHoles, 1);
  // A hole that cannot be connected to its outline would be counted here. The cap would then cover
  // the hole, so the count must be zero even where the two touch.
  EXPECT_EQ(scratch.LastStats().droppedHoles, 0);
}

TEST(MeshSlicerRing, TorusEquatorCapIsAnAnnulus) {
  constexpr float kRing = 1.0f, kTube = 0.35f;
  constexpr int kSegments = 48;
  const MeshData torus = test::MakeTorus(kRing, kTube, kSegments, 24);
  struct RingCase {
    const char* reason;
    float z;
  };
  // Both heights are below the tube radius of 0.35, so the plane crosses the tube all the way
  // round. At 0 it runs through existing vertices, and at 0.1 it creates new ones.
  const RingCase cases[] = {
      {"through both equator rings of vertices", 0.0f},
      {"above the equators: every point is a cut point", 0.1f},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.reason);
    const SlicePlane plane{{0, 0, c.z}, {0, 0, 1}};
    MeshData front, back;
    MeshSlicerScratch scratch;
    ASSERT_TRUE(SliceMesh(torus, plane, {}, front, back, &scratch));
    ExpectGoodCut(torus, plane, {}, front, back);
    EXPECT_EQ(scratch.LastStats().capLoops, 1);
    EXPECT_EQ(scratch.LastStats().capHoles, 1);
    EXPECT_EQ(scratch.LastStats().droppedHoles, 0);
    // Nothing of the cap may reach into the hole.
    double innerRadius = std::numeric_limits<double>::infinity();
    // The smallest distance from the axis is taken over the whole back piece. At z = 0.1 that
    // includes the inner equator below the cut, so the limit is slightly looser than the rim of
    // the hole itself.
    for (const glm::vec3& p : back.positions) innerRadius = std::min(innerRadius, std::hypot(double(p.x), double(p.y)));
    const auto& capTris = back.submeshes[1];
    for (size_t i = 0; i < capTris.size(); i += 3) {
      const glm::vec3 centroid =
          (back.positions[capTris[i]] + back.positions[capTris[i + 1]] + back.positions[capTris[i + 2]]) / 3.0f;
      // The hole is a polygon, and the middle of an edge is nearer to the axis than its corners by
      // cos(pi / 48). With corners at 0.65 a centroid may come as close as about 0.6486.
      ASSERT_GT(std::hypot(double(centroid.x), double(centroid.y)), innerRadius * std::cos(kPi / kSegments) - 1e-6);
    }
    // Only at z = 0 are the rims the torus's own vertex rings, with known radii 1.35 and 0.65.
    if (c.z == 0.0f) {
      // This is the area of a regular 48-gon of radius 1, about 3.1326. Scaled by 1.35^2 - 0.65^2
      // = 1.4 it gives an annulus of about 4.386; using pi would miss the 1e-5 tolerance.
      const double polygon = 0.5 * kSegments * std::sin(2.0 * kPi / kSegments);
      const double annulus = polygon * (std::pow(kRing + kTube, 2.0) - std::pow(kRing - kTube, 2.0));
      EXPECT_NEAR(test::SubmeshArea(back, 1), annulus, 1e-5 * annulus);
      EXPECT_NEAR(test::SubmeshArea(front, 1), annulus, 1e-5 * annulus);
    }
  }
}

// [SECTION] coplanar faces and degenerate triangles

TEST(MeshSlicerFaces, FaceLyingInThePlaneStaysWithTheSideItCloses) {
  // The step face of the prism lies at y = 1, exactly in the cutting plane. Its vertices do not
  // tell which piece it belongs to, so the direction it faces has to decide. Given to the wrong
  // piece, it would leave the other one open.
  const MeshData prism = test::MakeLPrism();
  struct FaceCase {
    const char* reason;
    glm::vec3 normal;
    double frontVolume;
  };
  const FaceCase cases[] = {
      {"step face looks to the front: it closes the back piece", {0, 1, 0}, 1.0},
      {"normal reversed: it closes the (now front) lower piece", {0, -1, 0}, 2.0},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.reason);
    const SlicePlane plane{{0, 1, 0}, c.normal};
    MeshData front, back;
    ASSERT_TRUE(SliceMesh(prism, plane, {}, front, back));
    ExpectGoodCut(prism, plane, {}, front, back);
    EXPECT_NEAR(SignedVolume(front), c.frontVolume, 1e-6);
    // The prism's volume is 3, so an upper arm of 1 leaves 2 for the lower piece.
    EXPECT_NEAR(SignedVolume(back), 3.0 - c.frontVolume, 1e-6);
    // The cut face is the upper arm's unit square, not the step face as well.
    EXPECT_NEAR(test::SubmeshArea(front, 1), 1.0, 1e-6);
    EXPECT_NEAR(test::SubmeshArea(back, 1), 1.0, 1e-6);
  }
}

// A closed sphere where one edge crossing y in (0, 0.26) carries a zero-area triangle: the
// edge's triangle is split at the edge midpoint m and (a, b, m) fills the T.
constexpr size_t kSplitTriangle = 16 * 3 + 4 * 16 * 6 + 3 * 6;  // row 5, column 3 (after the pole fan)

MeshData SphereWithZeroAreaTriangle() {
  MeshData mesh = UnitSphere();
  auto& tris = mesh.submeshes[0];
  // The index skips the pole fan (16 * 3 = 48), four rows of 16 quads (384) and three quads (18),
  // which makes 450. The corners must be read before the triangle is rewritten below.
  const uint32_t a = tris[kSplitTriangle], b = tris[kSplitTriangle + 1], c = tris[kSplitTriangle + 2];
  // The index of m is the vertex count before the push, and each attribute array gets one entry so
  // that all stay equally long.
  const uint32_t m = static_cast<uint32_t>(mesh.positions.size());
  mesh.positions.push_back((mesh.positions[a] + mesh.positions[b]) * 0.5f);
  mesh.normals.push_back(glm::normalize(mesh.normals[a] + mesh.normals[b]));
  mesh.uvs.push_back((mesh.uvs[a] + mesh.uvs[b]) * 0.5f);
  tris[kSplitTriangle + 1] = m;                 // (a, m, c)
  // The neighbour across the edge still uses the undivided a-b, while the two halves use a-m and
  // m-b. The flat triangle (a, b, m) has all three edges and pairs each with its partner, so the
  // mesh stays closed.
  tris.insert(tris.end(), {m, b, c, a, b, m});  // (m, b, c) and the zero-area (a, b, m)
  mesh.RecalculateBounds();
  return mesh;
}

TEST(MeshSlicerDegenerate, ZeroAreaTriangleOnTheCutKeepsPiecesClosed) {
  const MeshData mesh = SphereWithZeroAreaTriangle();
  ASSERT_EQ(ClosedManifoldProblems(mesh), "");
  const float ya = mesh.positions[mesh.submeshes[0][kSplitTriangle]].y;
  const float ym = mesh.positions.back().y;
  // m is the midpoint of a and b, so yb follows from the other two: heights of 0.26 and 0.13 give
  // 0. The vertex m was appended last, which is why back() finds it.
  const float yb = 2.0f * ym - ya;
  struct HeightCase {
    const char* reason;
    float y;
  };
  const HeightCase cases[] = {
      {"through the middle vertex of the zero-area triangle", ym},
      {"between a and m: crosses both long edges", 0.5f * (ya + ym)},
      {"between m and b", 0.5f * (ym + yb)},
  };
  for (const HeightCase& c : cases) {
    SCOPED_TRACE(c.reason);
    const SlicePlane plane{{0, c.y, 0}, {0, 1, 0}};
    MeshData front, back;
    // Between a and m the plane crosses the edges a-b and a-m, which lie on one line. The two cut
    // points therefore coincide up to rounding although they come from different edges, and the
    // pieces must still close there.
    ASSERT_TRUE(SliceMesh(mesh, plane, {}, front, back));
    ExpectGoodCut(mesh, plane, {}, front, back);
  }
}

// [SECTION] repeated cuts

TEST(MeshSlicerRepeat, TenSuccessiveCutsStayClosed) {
  MeshData body = test::MakeEllipsoid({0.8f, 1.2f, 1.0f}, 40, 26, true);
  const double startVolume = SignedVolume(body);
  // The fourth normal differs from the first by only 0.001, so its plane is nearly parallel to the
  // earliest cap.
  const glm::vec3 normals[] = {{0, 1, 0},     {1, 0.2f, 0},   {0.3f, 0.4f, 1}, {0, 1, 0.001f}, {-1, 1, 0},
                               {0.2f, -1, 0}, {1, 0, 1},      {0, 0, 1},       {1, 1, 1},      {-0.3f, 0.1f, 1}};
  MeshSlicerScratch scratch;
  double removed = 0.0;
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("cut " + std::to_string(k));
    // Off-centre through the current body, so later planes cross earlier caps.
    const SlicePlane plane{body.bounds.center + 0.15f * body.bounds.Extents() * glm::vec3(1, -1, 1), normals[k]};
    MeshData front, back;
    ASSERT_TRUE(SliceMesh(body, plane, {}, front, back, &scratch));
    ExpectGoodCut(body, plane, {}, front, back);
    EXPECT_EQ(scratch.LastStats().openChains, 0);
    // The larger piece goes on to the next cut and the smaller one is only counted, which keeps
    // enough body for ten cuts.
    const bool keepFront = SignedVolume(front) > SignedVolume(back);
    removed += SignedVolume(keepFront ? back : front);
    // The kept piece's cap is submesh k + 1; it is cut again as an ordinary submesh.
    body = keepFront ? front : back;
    // The body starts with one submesh and gains one per cut: 2 after the first, 11 after the
    // last. An older cap keeps its slot even if the kept piece has none of its triangles left.
    ASSERT_EQ(body.submeshes.size(), static_cast<size_t>(k + 2));
  }
  // ExpectGoodCut allows a relative error of 1e-5 for one cut, so ten cuts may add up to 1e-4.
  EXPECT_NEAR(SignedVolume(body) + removed, startVolume, 1e-4 * startVolume);
}

// [SECTION] many planes

TEST(MeshSlicerSweep, SeededPlanesThroughConcaveBodiesAndTheirVertices) {
  struct Body {
    const char* name;
    MeshData mesh;
  };
  const Body bodies[] = {
      {"ellipsoid", test::MakeEllipsoid({0.8f, 1.2f, 1.0f}, 40, 26)},
      {"dumbbell", test::MakeDumbbell(1.0f, 1.2f, 0.35f, 32, 48)},
      {"torus", test::MakeTorus(1.0f, 0.35f, 48, 24)},
  };
  // The fixed seed repeats the same planes from run to run. The generator is portable, but the
  // distribution and the order in which the three arguments of a vec3 are evaluated are not fixed
  // by the standard, so another toolchain may see other planes.
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  // Axis-aligned normals too: they put whole rings of vertices on the plane.
  const glm::vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const Body& body : bodies) {
    int cuts = 0;
    for (int i = 0; i < 120; ++i) {
      SCOPED_TRACE(std::string(body.name) + " plane " + std::to_string(i));
      glm::vec3 normal(unit(rng), unit(rng), unit(rng));
      // i = 0, 4, 8 choose x, y, z and then start over, giving ten planes for each axis and body.
      // These i are even, so the plane also passes through a vertex. The random normal is drawn
      // regardless, which keeps the later draws independent of this choice.
      if (i % 4 == 0) normal = axes[(i / 4) % 3];
      // A zero normal would be rejected as invalid input, so very short ones are replaced by the y
      // axis.
      if (glm::length(normal) < 0.1f) normal = glm::vec3(0, 1, 0);
      // Every other plane passes exactly through a vertex.
      const glm::vec3 point = i % 2 == 0 ? body.mesh.positions[rng() % body.mesh.positions.size()]
                                         : body.mesh.bounds.center + body.mesh.bounds.Extents() *
                                                                         glm::vec3(unit(rng), unit(rng), unit(rng));
      const SlicePlane plane{point, normal};
      MeshData front, back;
      MeshSlicerScratch scratch;
      // A random plane may miss or only touch the body, which is no failure here. The count after
      // the loop keeps the sweep from passing by skipping nearly everything.
      if (!SliceMesh(body.mesh, plane, {}, front, back, &scratch)) continue;
      ++cuts;
      ExpectGoodCut(body.mesh, plane, {}, front, back);
      ASSERT_EQ(scratch.LastStats().openChains, 0);
      ASSERT_EQ(scratch.LastStats().droppedHoles, 0);
      // A fatal failure inside ExpectGoodCut ends only that helper, so the test has to ask for it
      // and stop at the first bad plane.
      if (HasFatalFailure()) return;
    }
    EXPECT_GT(cuts, 60) << body.name;
  }
}

TEST(MeshSlicerRepeat, RandomCutSequencesThroughVerticesOfEarlierCapsStayClosed) {
  // Planes through vertices of earlier cuts meet slivers of earlier caps, where cut points of
  // different edges land a float rounding apart.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const MeshData start[] = {test::MakeEllipsoid({0.8f, 1.2f, 1.0f}, 40, 26), test::MakeTorus(1.0f, 0.35f, 48, 24),
                            test::MakeDumbbell(1.0f, 1.2f, 0.35f, 32, 48)};
  // One scratch serves all 90 sequences, so leftovers from any earlier body would show up here
  // too.
  MeshSlicerScratch scratch;
  for (int sequence = 0; sequence < 90; ++sequence) {
    // This copies the start mesh; each of the three bodies begins 30 sequences.
    MeshData body = start[sequence % 3];
    const double startVolume = SignedVolume(body);
    double removed = 0.0;
    for (int k = 0; k < 10; ++k) {
      SCOPED_TRACE("sequence " + std::to_string(sequence) + " cut " + std::to_string(k));
      glm::vec3 normal(unit(rng), unit(rng), unit(rng));
      // The three draws are independent, so this is not always a single axis. Draws of 0, 1, 0 for
      // x, y, z give the diagonal (1, 1, 0), and draws of 1, 0, 0 give the zero vector, which the
      // next line replaces.
      if (rng() % 4 == 0) normal = glm::vec3(rng() % 3 == 0, rng() % 3 == 1, rng() % 3 == 2);
      if (glm::length(normal) < 0.1f) normal = glm::vec3(0, 1, 0);
      const glm::vec3 point = rng() % 2 ? body.positions[rng() % body.positions.size()]
                                        : body.bounds.center + 0.5f * body.bounds.Extents() *
                                                                   glm::vec3(unit(rng), unit(rng), unit(rng));
      const SlicePlane plane{point, normal};
      MeshData front, back;
      // A miss uses up one of the ten steps and leaves the body as it was, so a sequence can hold
      // fewer than ten cuts.
      if (!SliceMesh(body, plane, {}, front, back, &scratch)) continue;
      ExpectGoodCut(body, plane, {}, front, back);
      ASSERT_EQ(scratch.LastStats().openChains, 0);
      ASSERT_EQ(scratch.LastStats().droppedHoles, 0);
      if (HasFatalFailure()) return;
      const bool keepFront = SignedVolume(front) > SignedVolume(back);
      removed += SignedVolume(keepFront ? back : front);
      body = keepFront ? front : back;
    }
    // The volume is balanced over the whole sequence, so small losses that each cut may show on
    // its own must not add up beyond 1e-4.
    ASSERT_NEAR(SignedVolume(body) + removed, startVolume, 1e-4 * startVolume) << "sequence " << sequence;
  }
}

TEST(MeshSlicerRepeat, RegressionPiecesFromRandomCutSequences) {
  // Each file is a closed piece left by a seeded random cut sequence; the plane is the next
  // cut that once gave a piece no weld by position could close.
  struct Case {
    const char* reason;
    const char* file;  // in tests/engine/mesh/data, positions and submeshes only
    SlicePlane plane;
  };
  const Case cases[] = {
      {"cut points of different edges a float rounding apart", "close_cut_points.gltf",
       {{-0.266444772f, -0.910937369f, 0.0290828571f}, {-0.577638865f, 0.090405345f, -0.542474627f}}},
      {"a merged cut point whose seam copy never became a node", "close_cut_points_on_seam.gltf",
       {{-0.262625724f, -0.209066376f, 0.406493396f}, {-0.411459804f, 0.350859046f, -0.990702033f}}},
      {"a hole touching the outline at one vertex", "hole_touching_outline.gltf",
       {{0.509416938f, 0.509416938f, 0.20566915f}, {0.0f, 0.0f, 1.0f}}},
      {"sliver loops outside the outline, clockwise by noise", "sliver_loops_outside_outline.gltf",
       {{0.655442655f, 1.92500007f, -0.200536877f}, {1.0f, 0.0f, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    MeshData body;
    std::string error;
    ASSERT_TRUE(LoadMeshGltf(std::string(POMELIX_MESH_TEST_DATA) + "/" + c.file, body, error)) << error;
    // The loaded body has to be closed before it is cut, or a failure below would say nothing
    // about the slicer.
    ASSERT_EQ(ClosedManifoldProblems(body), "");
    MeshData front, back;
    MeshSlicerScratch scratch;
    ASSERT_TRUE(SliceMesh(body, c.plane, {}, front, back, &scratch));
    ExpectGoodCut(body, c.plane, {}, front, back);
    EXPECT_EQ(scratch.LastStats().openChains, 0);
  }
}

// [SECTION] attributes and cap texturing

TEST(MeshSlicerAttributes, InterpolatedAlongCutEdges) {
  const MeshData box = test::MakeBox({-1, -0.5f, -0.8f}, {1.2f, 0.7f, 0.9f});
  const SlicePlane plane{{0.1f, 0.05f, 0}, {0.4f, 1, 0.25f}};
  MeshData front, back;
  ASSERT_TRUE(SliceMesh(box, plane, {}, front, back));
  ExpectGoodCut(box, plane, {}, front, back);
  for (const MeshData* piece : {&front, &back}) {
    // The box's uvs and colors are linear in position, so a right interpolation reproduces them.
    for (uint32_t v : piece->submeshes[0]) {
      const glm::vec3 p = piece->positions[v];
      // This holds for original and cut vertices alike: a vertex at (0.3, 0.7, -0.2) must have the
      // uv (0.1, 0.7) and the color (0.3, 0.7, -0.2, 1).
      ASSERT_NEAR(piece->uvs[v].x, p.x + p.z, 1e-5f);
      ASSERT_NEAR(piece->uvs[v].y, p.y, 1e-5f);
      ASSERT_NEAR(glm::length(piece->colors[v] - glm::vec4(p, 1.0f)), 0.0f, 1e-5f);
    }
    // Flat faces: a cut vertex carries its own face's normal, not a neighbour's.
    const auto& tris = piece->submeshes[0];
    for (size_t i = 0; i < tris.size(); i += 3) {
      const glm::vec3 a = piece->positions[tris[i]];
      const glm::vec3 face = glm::cross(piece->positions[tris[i + 1]] - a, piece->positions[tris[i + 2]] - a);
      // The cross product's length is twice the triangle's area. For tiny slivers its direction is
      // mostly rounding, so they are skipped.
      if (glm::length(face) < 1e-6f) continue;
      // 0.999 allows about 2.6 degrees. The normal of an adjacent box face would give 0.
      for (int k = 0; k < 3; ++k) ASSERT_GT(glm::dot(piece->normals[tris[i + k]], glm::normalize(face)), 0.999f);
    }
    // Cap vertices are white instead of taking the interpolated color of the cut edge.
    for (uint32_t v : piece->submeshes[1]) ASSERT_EQ(piece->colors[v], glm::vec4(1.0f));
  }
}

TEST(MeshSlicerCap, UvsFillTheGivenRegionWithoutStretching) {
  const MeshData body = test::MakeEllipsoid({0.5f, 1.0f, 1.5f}, 24, 16);
  // The region is 0.25 wide and high and lies away from the uv origin, so a cap that ignored the
  // offset or the size would fail.
  const SliceCap cap{{0.5f, 0.25f}, {0.75f, 0.5f}};
  const SlicePlane plane{{0, 0.1f, 0}, {0, 1, 0}};
  MeshData front, back;
  ASSERT_TRUE(SliceMesh(body, plane, cap, front, back));
  ExpectGoodCut(body, plane, cap, front, back);
  for (const MeshData* piece : {&front, &back}) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    glm::vec3 plo(1e9f), phi(-1e9f);
    // Only vertices used by the cap are measured, since the body's own uvs are not bound to the
    // region.
    for (uint32_t v : piece->submeshes[1]) {
      lo = glm::min(lo, piece->uvs[v]);
      hi = glm::max(hi, piece->uvs[v]);
      plo = glm::min(plo, piece->positions[v]);
      phi = glm::max(phi, piece->positions[v]);
    }
    // The long axis of the cut face spans the whole region; the short one keeps the aspect.
    const glm::vec2 span = hi - lo;
    EXPECT_NEAR(std::max(span.x, span.y), 0.25f, 1e-5f);
    // The section is about 3 in z to 1 in x, so the short uv side should be near 0.25 / 3 = 0.083.
    // Comparing the larger span with the smaller one leaves open which uv axis follows z.
    const float aspect = (phi.z - plo.z) / (phi.x - plo.x);
    EXPECT_NEAR(std::max(span.x, span.y) / std::min(span.x, span.y), aspect, 1e-3f);
    // Centred in the region.
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 0.625f, 1e-5f);
    // The region's centre is ((0.5 + 0.75) / 2, (0.25 + 0.5) / 2) = (0.625, 0.375).
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, 0.375f, 1e-5f);
  }
}

// [SECTION] bad input, open meshes, scratch reuse

class MeshSlicerLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this, so TearDown must remove it before the fixture is destroyed. The
    // level becomes a prefix: "E " for errors, "W " for warnings and "I " for any other level.
    sink_ = Log::AddSink([this](LogLevel level, std::string_view text) {
      lines_.push_back(std::string(level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : "I ") +
                       std::string(text));
    });
  }
  void TearDown() override { Log::RemoveSink(sink_); }
  // rfind with position 0 can match only at the start of the line, so prefix checks level and
  // opening words together, while part may stand anywhere.
  bool Logged(const std::string& prefix, const std::string& part) const {
    for (const std::string& line : lines_) {
      if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines_;
  int sink_ = 0;
};

TEST_F(MeshSlicerLog, InvalidInputIsRejectedAndLogged) {
  struct BadCase {
    const char* reason;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(MeshData&, SlicePlane&);
    const char* logged;
  };
  // Each case spoils one thing in an otherwise good sphere and plane. The last two expect the same
  // word, so the log check does not tell a bad point from a bad normal.
  const BadCase cases[] = {
      {"index past the vertices", [](MeshData& m, SlicePlane&) { m.submeshes[0][7] = 100000; }, "out of range"},
      {"index count not a multiple of 3", [](MeshData& m, SlicePlane&) { m.submeshes[0].pop_back(); }, "multiple of 3"},
      {"fewer normals than positions", [](MeshData& m, SlicePlane&) { m.normals.pop_back(); }, "attribute"},
      {"NaN position", [](MeshData& m, SlicePlane&) { m.positions[9].x = std::nanf(""); }, "non-finite"},
      {"zero plane normal", [](MeshData&, SlicePlane& p) { p.normal = glm::vec3(0.0f); }, "normal"},
      {"infinite plane point", [](MeshData&, SlicePlane& p) { p.point.y = INFINITY; }, "normal"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.reason);
    // Without this, a line logged by an earlier case could satisfy the check of a later one.
    lines_.clear();
    MeshData mesh = UnitSphere();
    SlicePlane plane{{0, 0.1f, 0}, {0, 1, 0}};
    c.spoil(mesh, plane);
    MeshData front, back;
    EXPECT_FALSE(SliceMesh(mesh, plane, {}, front, back));
    EXPECT_EQ(front.VertexCount() + back.VertexCount(), 0u);
    EXPECT_TRUE(Logged("E SliceMesh", c.logged));
  }
}

TEST_F(MeshSlicerLog, OpenMeshIsCutButLeftUncappedWithAWarning) {
  MeshData bowl = UnitSphere();
  // The 16 triangles of the fan are the first 48 indices. Their vertices stay in the mesh, but the
  // rim of the fan is now an open border.
  bowl.submeshes[0].erase(bowl.submeshes[0].begin(), bowl.submeshes[0].begin() + 16 * 3);  // top pole fan
  MeshData front, back;
  MeshSlicerScratch scratch;
  // The plane holds the y axis and so runs through the opening, where the cut ends at the rim
  // instead of closing into a loop. ExpectGoodCut does not fit here, since the pieces stay open.
  ASSERT_TRUE(SliceMesh(bowl, {{0, 0, 0}, {1, 0, 0.1f}}, {}, front, back, &scratch));
  EXPECT_GE(scratch.LastStats().openChains, 1);
  EXPECT_EQ(scratch.LastStats().capTriangles, 0);
  EXPECT_EQ(front.Validate(), "");
  EXPECT_EQ(back.Validate(), "");
  EXPECT_TRUE(Logged("W SliceMesh", "open cut chains"));
}

TEST(MeshSlicerScratchReuse, SameResultWithFreshOrReusedScratch) {
  const MeshData big = test::MakeEllipsoid(glm::vec3(1.0f), 100, 51);
  const MeshData small = test::MakeTorus(1.0f, 0.35f, 24, 12);
  const SlicePlane plane{{0.1f, 0.2f, 0.05f}, {0.2f, 0.3f, 1}};
  MeshData expectedFront, expectedBack;
  // The reference result is cut without a caller's scratch, so nothing from an earlier cut can
  // affect it.
  ASSERT_TRUE(SliceMesh(small, plane, {}, expectedFront, expectedBack));

  MeshSlicerScratch scratch;
  MeshData front, back;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A bigger cut in between leaves larger buffers and stale hash entries behind.
    ASSERT_TRUE(SliceMesh(big, {{0, 0.3f, 0}, {0.1f, 1, 0}}, {}, front, back, &scratch));
    ASSERT_TRUE(SliceMesh(small, plane, {}, front, back, &scratch));
    // The comparison is exact, including vertex and index order, because the same input must give
    // the same result bit for bit. The outputs are reused as well and still hold the big pieces
    // when the small cut begins.
    EXPECT_EQ(front.positions, expectedFront.positions);
    EXPECT_EQ(back.positions, expectedBack.positions);
    EXPECT_EQ(front.uvs, expectedFront.uvs);
    EXPECT_EQ(front.submeshes, expectedFront.submeshes);
    EXPECT_EQ(back.submeshes, expectedBack.submeshes);
  }
}

}  // namespace
}  // namespace engine
