// Round primitives must be closed once equal positions are welded, or every cut through them
// leaves open, uncapped chains: their uv seam and pole copies have to be bitwise equal.

#include "engine/render/MeshPrimitives.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/mesh/MeshSlicer.h"
#include "engine/mesh/MeshSlicerScratch.h"
#include "tests/engine/mesh/TestMeshes.h"

namespace engine {
namespace {

using test::ClosedManifoldProblems;
using test::SignedVolume;

TEST(MeshPrimitivesClosed, RoundShapesCutThroughTheirSeamGiveClosedCappedPieces) {
  // The seam is column 0 (and its copy, the last column): the meridian at +x, z = 0.
  struct Case {
    const char* reason;
    MeshData mesh;
    SlicePlane plane;
  };
  const Case cases[] = {
      {"sphere, plane z = 0: the seam's vertices lie on the cut", MeshPrimitives::Sphere(0.5f, 12, 8),
       {{0, 0, 0}, {0, 0, 1}}},
      {"sphere, plane x = 0.2 crossing the seam's edges", MeshPrimitives::Sphere(0.5f, 12, 8), {{0.2f, 0, 0}, {1, 0, 0}}},
      {"sphere, tilted plane near the bottom pole: the pole fan and the seam", MeshPrimitives::Sphere(0.5f, 32, 16),
       {{0, -0.45f, 0}, {0.3f, 1, 0.1f}}},
      {"cylinder, plane z = 0: the seam's side edge lies on the cut", MeshPrimitives::Cylinder(0.5f, 1.0f, 10),
       {{0, 0, 0}, {0, 0, 1}}},
      {"cylinder, plane y = 0.1 crossing the seam's side edges", MeshPrimitives::Cylinder(0.5f, 1.0f, 24),
       {{0, 0.1f, 0}, {0, 1, 0}}},
      {"cylinder, plane x = 0.3 through both caps and across the seam", MeshPrimitives::Cylinder(0.5f, 1.0f, 10),
       {{0.3f, 0, 0}, {1, 0, 0.2f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ASSERT_EQ(ClosedManifoldProblems(c.mesh), "");
    MeshData front, back;
    MeshSlicerScratch scratch;
    ASSERT_TRUE(SliceMesh(c.mesh, c.plane, {}, front, back, &scratch));
    EXPECT_EQ(scratch.LastStats().openChains, 0);
    EXPECT_EQ(scratch.LastStats().capLoops, 1);
    EXPECT_EQ(ClosedManifoldProblems(front), "") << "front piece";
    EXPECT_EQ(ClosedManifoldProblems(back), "") << "back piece";
    EXPECT_FALSE(front.submeshes.back().empty()) << "front piece has no cap";
    EXPECT_FALSE(back.submeshes.back().empty()) << "back piece has no cap";
    const double volume = SignedVolume(c.mesh);
    EXPECT_NEAR(SignedVolume(front) + SignedVolume(back), volume, 1e-5 * volume);
  }
}

TEST(MeshPrimitivesClosed, SeamCopiesKeepTheirOwnUvs) {
  // Welding is by position only; the seam still needs u = 0 on one copy and u = 1 on the other.
  const int segments = 12;
  const MeshData sphere = MeshPrimitives::Sphere(0.5f, segments, 8);
  const size_t row = segments + 1;
  for (size_t r = 0; r * row < sphere.positions.size(); ++r) {
    SCOPED_TRACE("sphere row " + std::to_string(r));
    EXPECT_EQ(sphere.positions[r * row], sphere.positions[r * row + segments]);
    EXPECT_EQ(sphere.uvs[r * row].x, 0.0f);
    EXPECT_EQ(sphere.uvs[r * row + segments].x, 1.0f);
  }
  const MeshData cylinder = MeshPrimitives::Cylinder(0.5f, 1.0f, segments);
  for (size_t k = 0; k < 2; ++k) {  // bottom and top of the side's seam
    SCOPED_TRACE(k == 0 ? "cylinder bottom" : "cylinder top");
    EXPECT_EQ(cylinder.positions[k], cylinder.positions[2 * segments + k]);
    EXPECT_EQ(cylinder.uvs[k].x, 0.0f);
    EXPECT_EQ(cylinder.uvs[2 * segments + k].x, 1.0f);
  }
}

}  // namespace
}  // namespace engine
