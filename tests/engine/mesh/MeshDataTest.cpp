/*
 * Builds simple meshes, damages or resets parts of them, and checks what MeshData reports or
 * recomputes. Validation answers with text, empty for a valid mesh, so the tests search that text
 * for the expected problem. The derived data, bounds and normals, is compared with values known
 * from the shape.
 */
#include "engine/mesh/MeshData.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "tests/engine/mesh/TestMeshes.h"

namespace engine {
namespace {

TEST(MeshData, ValidateReportsEachProblem) {
  struct Case {
    const char* reason;
    void (*spoil)(MeshData&);
    const char* expected;  // part of the report; "" means valid
  };
  const Case cases[] = {
      {"a fresh box is valid", [](MeshData&) {}, ""},
      {"colors may be absent", [](MeshData& m) { m.colors.clear(); }, ""},
      {"one normal short", [](MeshData& m) { m.normals.pop_back(); }, "normals: 23 entries for 24 positions"},
      {"extra uv", [](MeshData& m) { m.uvs.emplace_back(0.0f); }, "uvs: 25 entries"},
      {"index out of range", [](MeshData& m) { m.submeshes[0][4] = 24; }, "index 4 = 24 is out of range"},
      {"dangling index", [](MeshData& m) { m.submeshes[0].push_back(0); }, "not a multiple of 3"},
      {"NaN position", [](MeshData& m) { m.positions[3].y = std::nanf(""); }, "position 3 is not finite"},
      {"infinite normal", [](MeshData& m) { m.normals[2].x = INFINITY; }, "normal 2 is not finite"},
      {"moved vertex without new bounds", [](MeshData& m) { m.positions[0] += glm::vec3(3.0f); }, "stale bounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // A fresh box per row keeps the damage apart. It has 24 vertices, so 24 is the first index out
    // of range.
    MeshData mesh = test::MakeBox(glm::vec3(-1.0f), glm::vec3(1.0f));
    c.spoil(mesh);
    const std::string report = mesh.Validate();
    // Searching for an empty string succeeds in any report, so the valid rows need an exact
    // comparison.
    if (std::string(c.expected).empty()) {
      EXPECT_EQ(report, "");
    } else {
      EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    }
  }
}

TEST(MeshData, ValidateKeepsLongReportsShort) {
  MeshData mesh = test::MakeBox(glm::vec3(-1.0f), glm::vec3(1.0f));
  for (uint32_t& index : mesh.submeshes[0]) index += 100;
  const std::string report = mesh.Validate();
  // The box has 6 * 2 * 3 = 36 indices, and adding 100 puts them beyond its 24 vertices. With 28
  // summed up, 8 are spelled out.
  EXPECT_NE(report.find("and 28 more problems"), std::string::npos) << report;
}

TEST(MeshData, RecalculateBoundsAndNormals) {
  MeshData mesh = test::MakeBox({-1, -2, -3}, {4, 5, 6});
  // Emptied first, so the values below can only come from the recalculation.
  mesh.bounds = Bounds{};
  mesh.RecalculateBounds();
  EXPECT_EQ(mesh.bounds.Min(), glm::vec3(-1, -2, -3));
  EXPECT_EQ(mesh.bounds.Max(), glm::vec3(4, 5, 6));
  EXPECT_EQ(mesh.bounds.center, glm::vec3(1.5f, 1.5f, 1.5f));

  const std::vector<glm::vec3> given = mesh.normals;
  mesh.RecalculateNormals();
  ASSERT_EQ(mesh.normals.size(), given.size());
  // The dot product of two unit vectors is 1 only when they point the same way.
  for (size_t i = 0; i < given.size(); ++i) EXPECT_NEAR(glm::dot(mesh.normals[i], given[i]), 1.0f, 1e-6f) << i;

  MeshData empty;
  empty.RecalculateBounds();
  EXPECT_EQ(empty.bounds.size, glm::vec3(0.0f));
}

TEST(MeshData, CountsAndClear) {
  MeshData mesh = test::MakeEllipsoid(glm::vec3(1.0f), 16, 12);
  // The first and last of the 12 rings touch a pole and give one triangle per segment instead of
  // two, hence 11. Vertices are counted with a repeated seam column and both pole rows: 17 * 13 =
  // 221.
  EXPECT_EQ(mesh.TriangleCount(), 2u * 16u * 11u);
  EXPECT_EQ(mesh.VertexCount(), 17u * 13u);
  mesh.Clear();
  EXPECT_EQ(mesh.VertexCount(), 0u);
  EXPECT_EQ(mesh.TriangleCount(), 0u);
  EXPECT_TRUE(mesh.submeshes.empty());
}

}  // namespace
}  // namespace engine
