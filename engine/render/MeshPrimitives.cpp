/*
 * Generates simple solids and a plane as indexed triangles. Each builder clamps any counts it
 * takes, creates the single submesh, writes vertices in a fixed order, derives indices from that
 * order and finally computes the bounds. Winding is left to AddTriangle, which needs the submesh
 * and the three positions to exist already. Round shapes take their directions from one shared
 * table, so columns line up exactly between rings and caps.
 */
#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// Adds triangle (a, b, c) so that it faces along the wanted outward direction.
void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward) {
  // The cross product gives the side the triangle faces now. For (0,0,0), (1,0,0), (0,0,1) it is
  // (0,-1,0), so with outward +y the dot product is -1 and the last two corners are swapped.
  const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  auto& idx = m.submeshes[0];
  if (glm::dot(n, outward) >= 0) {
    idx.insert(idx.end(), {a, b, c});
  } else {
    idx.insert(idx.end(), {a, c, b});
  }
}

// Cosine and sine per column around +y. The last column repeats the first exactly: the seam's
// split copies must be bitwise equal, or welding by position leaves the mesh open there.
std::vector<glm::vec2> ColumnDirections(int segments) {
  // Four segments give five entries: 0, 90, 180 and 270 degrees, then the copy of the first.
  std::vector<glm::vec2> dirs(static_cast<size_t>(segments) + 1);
  for (int s = 0; s < segments; ++s) {
    const float phi = static_cast<float>(s) / static_cast<float>(segments) * glm::two_pi<float>();
    dirs[static_cast<size_t>(s)] = {std::cos(phi), std::sin(phi)};
  }
  dirs.back() = dirs.front();
  return dirs;
}

}  // namespace

MeshData MeshPrimitives::Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  // With a single ring, both rows would be poles and the opposite normals summed below would
  // cancel out, leaving nothing to normalize.
  rings = std::max(rings, 2);
  MeshData m;
  m.submeshes.resize(1);
  const std::vector<glm::vec2> dirs = ColumnDirections(segments);
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float theta = v * glm::pi<float>();  // 0 at the top
    // sin(pi) is not 0 in float: the bottom pole's copies would spread by column.
    const bool pole = r == 0 || r == rings;
    const float ringRadius = pole ? 0.0f : std::sin(theta);
    const float y = pole ? (r == 0 ? 1.0f : -1.0f) : std::cos(theta);
    // The column at s == segments repeats the first position with u = 1, so the texture does not
    // run backwards across the last quad.
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec2 dir = dirs[static_cast<size_t>(s)];
      const glm::vec3 n(ringRadius * dir.x, y, ringRadius * dir.y);
      m.positions.push_back(n * radius);
      m.normals.push_back(n);
      m.uvs.push_back({u, v});
    }
  }
  const auto row = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // Vertices lie row by row, with b directly below a. With 32 segments a row has 33 vertices,
      // so r = 2, s = 5 gives a = 71 and b = 104.
      const uint32_t a = static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
      const uint32_t b = a + row;
      const glm::vec3 out = glm::normalize(m.normals[a] + m.normals[b + 1]);
      // At the top row a and a + 1 are both the pole, and at the bottom row b and b + 1 are. The
      // triangle using both would have no area, so each of these rows gets one triangle per
      // column.
      if (r != 0) AddTriangle(m, a, b, a + 1, out);
      if (r != rings - 1) AddTriangle(m, a + 1, b, b + 1, out);
    }
  }
  m.RecalculateBounds();
  return m;
}

MeshData MeshPrimitives::Box(const glm::vec3& size) {
  MeshData m;
  m.submeshes.resize(1);
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // Two axes spanning the face.
    const glm::vec3 t = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 bt = glm::cross(n, t);
    const auto base = static_cast<uint32_t>(m.positions.size());
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const glm::vec2& c : corners) {
      // The sum is a corner of a cube from -1 to 1, scaled by the half size. For size (2, 4, 6),
      // corner (1, -1, -1) becomes (1, -2, -3). Faces share no vertices, as their normals differ.
      m.positions.push_back((n + t * c.x + bt * c.y) * h);
      m.normals.push_back(n);
      m.uvs.push_back({c.x * 0.5f + 0.5f, 0.5f - c.y * 0.5f});
    }
    AddTriangle(m, base, base + 1, base + 2, n);
    AddTriangle(m, base, base + 2, base + 3, n);
  }
  m.RecalculateBounds();
  return m;
}

MeshData MeshPrimitives::Plane(float width, float length, int cellsX, int cellsZ) {
  cellsX = std::max(cellsX, 1);
  cellsZ = std::max(cellsZ, 1);
  MeshData m;
  m.submeshes.resize(1);
  for (int z = 0; z <= cellsZ; ++z) {
    for (int x = 0; x <= cellsX; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(cellsX);
      const float v = static_cast<float>(z) / static_cast<float>(cellsZ);
      // Rows run from +z to -z as v grows: at the default size the first vertex is (-5, 0, 5) and
      // the last is (5, 0, -5).
      m.positions.push_back({(u - 0.5f) * width, 0.0f, (0.5f - v) * length});
      m.normals.push_back({0, 1, 0});
      m.uvs.push_back({u, v});
    }
  }
  const auto row = static_cast<uint32_t>(cellsX + 1);
  for (int z = 0; z < cellsZ; ++z) {
    for (int x = 0; x < cellsX; ++x) {
      const uint32_t a = static_cast<uint32_t>(z) * row + static_cast<uint32_t>(x);
      AddTriangle(m, a, a + 1, a + row + 1, {0, 1, 0});
      AddTriangle(m, a, a + row + 1, a + row, {0, 1, 0});
    }
  }
  m.RecalculateBounds();
  return m;
}

MeshData MeshPrimitives::Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  m.submeshes.resize(1);
  const float h = height * 0.5f;
  const std::vector<glm::vec2> dirs = ColumnDirections(segments);
  for (int s = 0; s <= segments; ++s) {
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    const glm::vec3 n(dirs[static_cast<size_t>(s)].x, 0, dirs[static_cast<size_t>(s)].y);
    // Each column adds its bottom vertex and then its top one, so column s owns indices 2s and 2s
    // + 1.
    m.positions.push_back(n * radius + glm::vec3(0, -h, 0));
    m.positions.push_back(n * radius + glm::vec3(0, h, 0));
    m.normals.insert(m.normals.end(), {n, n});
    m.uvs.insert(m.uvs.end(), {{u, 1}, {u, 0}});
  }
  for (int s = 0; s < segments; ++s) {
    const auto a = static_cast<uint32_t>(2 * s);
    // The normal of the left column is close enough to choose the winding: it is half a segment
    // off the flat face's normal, at most 60 degrees with three segments.
    const glm::vec3 out = m.normals[a];
    AddTriangle(m, a, a + 1, a + 3, out);
    AddTriangle(m, a, a + 3, a + 2, out);
  }
  // The caps get their own vertices because their normals point along y, unlike those of the side.
  for (float sy : {-1.0f, 1.0f}) {
    const glm::vec3 n(0, sy, 0);
    const auto center = static_cast<uint32_t>(m.positions.size());
    m.positions.push_back({0, sy * h, 0});
    m.normals.push_back(n);
    m.uvs.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      const glm::vec2 dir = dirs[static_cast<size_t>(s)];
      // Same arithmetic as the side's rim, so cap and side weld.
      m.positions.push_back(glm::vec3(dir.x, 0, dir.y) * radius + glm::vec3(0, sy * h, 0));
      m.normals.push_back(n);
      m.uvs.push_back({0.5f + 0.5f * dir.x, 0.5f - 0.5f * dir.y});
    }
    for (int s = 0; s < segments; ++s) {
      // The rim starts right after the centre vertex. The same corner order serves both caps,
      // since AddTriangle flips it where n requires.
      const uint32_t a = center + 1 + static_cast<uint32_t>(s);
      AddTriangle(m, center, a, a + 1, n);
    }
  }
  m.RecalculateBounds();
  return m;
}

}  // namespace engine
