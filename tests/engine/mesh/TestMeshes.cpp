/*
 * Builds closed triangle meshes from formulas and measures the meshes it is given. Each maker
 * fills a single submesh, winds its triangles counter-clockwise seen from outside and recalculates
 * the bounds last; the ellipsoid and the dumbbell compute a profile and let MakeRevolution lay out
 * the grid. The closedness and component checks first weld vertices by exact position, so split
 * copies of a vertex must hold identical floats. That is why angles wrap by index and special
 * angles get constants instead of computed sines. Volume and area work on the raw positions.
 */
#include "tests/engine/mesh/TestMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

namespace engine::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

using PointKey = std::tuple<float, float, float>;

// Adding 0.0f turns -0.0f into +0.0f, so both zeros give the same key. Coordinates must not be
// NaN, which has no place in the ordering std::map relies on.
PointKey KeyOf(const glm::vec3& p) { return {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f}; }

// Welded id per vertex: equal positions share an id.
std::vector<int> WeldIds(const MeshData& mesh) {
  std::map<PointKey, int> ids;
  std::vector<int> out(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    // emplace keeps an entry that already exists, so a position gets the next free id when first
    // seen and the same id afterwards: positions P, Q, P give 0, 1, 0.
    out[i] = ids.emplace(KeyOf(mesh.positions[i]), static_cast<int>(ids.size())).first->second;
  }
  return out;
}

// Splits the quad along the a-c diagonal; both triangles keep the winding of a, b, c, d.
uint32_t Quad(std::vector<uint32_t>& tris, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  tris.insert(tris.end(), {a, b, c, a, c, d});
  return a;
}

}  // namespace

// Lays out a grid of profile.size() rows by segments + 1 columns, then joins neighbouring rows
// with triangles. The profile needs at least three points, since the first and last row of faces
// are treated as pole caps. Five points and 8 segments give 5 * 9 = 45 vertices and 8 + 2 * 16 + 8
// = 48 triangles.
MeshData MakeRevolution(const std::vector<glm::vec2>& profile, int segments, bool withColors) {
  MeshData mesh;
  mesh.submeshes.emplace_back();
  const int rows = static_cast<int>(profile.size()) - 1;
  // Cosine and sine per column, the last column repeating the first exactly (the seam).
  std::vector<double> cosines(segments + 1), sines(segments + 1);
  for (int j = 0; j <= segments; ++j) {
    // The modulo sends the last column back to angle 0. Computed at 2 pi, the sine would come out
    // as a tiny non-zero number, and welding by exact position would leave the seam open.
    const double phi = 2.0 * kPi * (j % segments) / segments;
    cosines[j] = (j % segments == 0) ? 1.0 : std::cos(phi);
    sines[j] = (j % segments == 0) ? 0.0 : std::sin(phi);
  }
  // Profile normals from neighbouring profile points (good enough for attributes to be smooth).
  for (int k = 0; k <= rows; ++k) {
    // The clamped indices give the end points a one-sided difference. Points k - 1 and k + 1 must
    // differ, or the tangent has no length to normalize.
    const glm::vec2 before = profile[std::max(k - 1, 0)];
    const glm::vec2 after = profile[std::min(k + 1, rows)];
    const glm::vec2 tangent = after - before;  // (dy, dr) going down the profile
    // Turns the tangent by a quarter: a straight wall going down, (dy, dr) = (-1, 0), gives (ny,
    // nr) = (0, 1), pointing away from the axis.
    glm::vec2 n2 = glm::normalize(glm::vec2(tangent.y, -tangent.x));  // (ny, nr), outwards
    if (k == 0) n2 = {1.0f, 0.0f};
    if (k == rows) n2 = {-1.0f, 0.0f};
    for (int j = 0; j <= segments; ++j) {
      const double r = profile[k].y;
      // The minus on z makes columns advance to the right for a viewer outside with +Y up, which
      // is what makes the order a, b, c, d below counter-clockwise.
      const glm::vec3 p(static_cast<float>(r * cosines[j]), profile[k].x, static_cast<float>(-r * sines[j]));
      // Zero times a negative cosine is -0.0, so the pole is written with literal zeros to keep
      // its copies bitwise equal.
      mesh.positions.push_back(r == 0.0 ? glm::vec3(0.0f, profile[k].x, 0.0f) : p);
      mesh.normals.push_back(glm::normalize(glm::vec3(static_cast<float>(double(n2.y) * cosines[j]), n2.x,
                                                      static_cast<float>(-double(n2.y) * sines[j]))));
      // u reaches 1 in the repeated column while column 0 has u = 0, so the seam needs two
      // vertices at one position.
      mesh.uvs.emplace_back(static_cast<float>(j) / segments, 1.0f - static_cast<float>(k) / rows);
      if (withColors) {
        mesh.colors.emplace_back(static_cast<float>(j) / segments, static_cast<float>(k) / rows, 0.5f, 1.0f);
      }
    }
  }
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  std::vector<uint32_t>& tris = mesh.submeshes[0];
  for (int k = 0; k < rows; ++k) {
    for (int j = 0; j < segments; ++j) {
      // With 8 segments the stride is 9, so k = 1, j = 2 gives a = 11, b = 20, c = 21, d = 12.
      const uint32_t a = static_cast<uint32_t>(k) * stride + static_cast<uint32_t>(j);
      const uint32_t b = a + stride, c = b + 1, d = a + 1;
      // Counter-clockwise from outside; pole rows get one triangle per segment.
      if (k == 0) {
        // a and d both sit on the top pole here, so the triangle a, c, d would have no area.
        tris.insert(tris.end(), {a, b, c});
      } else if (k == rows - 1) {
        // b and c both sit on the bottom pole, so the one triangle left is a, b, d.
        tris.insert(tris.end(), {a, b, d});
      } else {
        Quad(tris, a, b, c, d);
      }
    }
  }
  mesh.RecalculateBounds();
  return mesh;
}

// Builds a unit sphere and stretches it. The radii must be positive: a zero would divide the
// normals by zero, and a single negative one would turn the winding inside out.
MeshData MakeEllipsoid(glm::vec3 radii, int segments, int rows, bool withColors) {
  std::vector<glm::vec2> profile;
  for (int k = 0; k <= rows; ++k) {
    const double theta = kPi * k / rows;
    // The cosine of a rounded pi / 2 is not exactly 0, so the middle row is set by hand. With rows
    // = 8, k = 4 gives y = 0 exactly.
    const double y = (k == 0) ? 1.0 : (k == rows) ? -1.0 : (2 * k == rows) ? 0.0 : std::cos(theta);
    // MakeRevolution recognises a pole by a radius of exactly 0, which the sine of a rounded pi
    // would miss.
    const double r = (k == 0 || k == rows) ? 0.0 : std::sin(theta);
    profile.emplace_back(static_cast<float>(y), static_cast<float>(r));
  }
  MeshData mesh = MakeRevolution(profile, segments, withColors);
  for (glm::vec3& p : mesh.positions) p *= radii;
  // Normals scale by the inverse of the stretch to stay perpendicular: with radii (2, 1, 1), a
  // normal along (1, 1, 0) turns towards (0.5, 1, 0).
  for (glm::vec3& n : mesh.normals) n = glm::normalize(n / radii);
  // The bounds from MakeRevolution still describe the unit sphere.
  mesh.RecalculateBounds();
  return mesh;
}

MeshData MakeDumbbell(float lobeRadius, float lobeOffset, float neckRadius, int segments, int rows) {
  // Radius profile: the larger of the two lobe circles and the neck cylinder.
  const float top = lobeOffset + lobeRadius;
  std::vector<glm::vec2> profile;
  for (int k = 0; k <= rows; ++k) {
    // Steps evenly from top to -top. Lobe radius 1 at offset 2 gives top = 3, so 12 rows are 0.5
    // apart.
    const float y = top - 2.0f * top * static_cast<float>(k) / static_cast<float>(rows);
    float r = 0.0f;
    if (k != 0 && k != rows) {
      for (float c : {lobeOffset, -lobeOffset}) {
        const float dy = y - c;
        // The test keeps the square root's argument from going negative. For radius 1 and offset
        // 2, y = 2.5 is 0.5 from the upper centre and gives r = sqrt(0.75), about 0.87.
        if (std::fabs(dy) < lobeRadius) r = std::max(r, std::sqrt(lobeRadius * lobeRadius - dy * dy));
      }
      // Between separated lobes neither circle reaches the row, and without the neck the radius
      // there would be 0. The floor holds for each inner row, also those next to the poles.
      r = std::max(r, neckRadius);
    }
    profile.emplace_back(y, r);
  }
  return MakeRevolution(profile, segments);
}

MeshData MakeTorus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments) {
  MeshData mesh;
  mesh.submeshes.emplace_back();
  // Wraps i = n to angle 0 and makes the half turn exact, so with an even n the vertices half way
  // round get a sine of exactly 0.
  auto angle = [](int i, int n, double& c, double& s) {
    const int k = i % n;
    c = k == 0 ? 1.0 : (2 * k == n ? -1.0 : std::cos(2.0 * kPi * k / n));
    s = (k == 0 || 2 * k == n) ? 0.0 : std::sin(2.0 * kPi * k / n);
  };
  for (int i = 0; i <= ringSegments; ++i) {
    double cu, su;
    angle(i, ringSegments, cu, su);
    for (int j = 0; j <= tubeSegments; ++j) {
      double cv, sv;
      angle(j, tubeSegments, cv, sv);
      // Distance from the Z axis: ring radius 2 and tube radius 0.5 give 2.5 on the outer equator
      // and 1.5 on the inner one. The tube must be thinner than the ring radius or the surface
      // runs through itself.
      const double rr = double(ringRadius) + double(tubeRadius) * cv;
      mesh.positions.emplace_back(static_cast<float>(rr * cu), static_cast<float>(rr * su),
                                  static_cast<float>(double(tubeRadius) * sv));
      mesh.normals.emplace_back(static_cast<float>(cv * cu), static_cast<float>(cv * su), static_cast<float>(sv));
      mesh.uvs.emplace_back(static_cast<float>(i) / ringSegments, static_cast<float>(j) / tubeSegments);
    }
  }
  const uint32_t stride = static_cast<uint32_t>(tubeSegments + 1);
  for (int i = 0; i < ringSegments; ++i) {
    for (int j = 0; j < tubeSegments; ++j) {
      const uint32_t a = static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
      // There are no poles, so each grid cell is a full quad, 2 * ringSegments * tubeSegments
      // triangles in all. Stepping along the ring first and the tube second faces the quad
      // outwards.
      Quad(mesh.submeshes[0], a, a + stride, a + stride + 1, a + 1);
    }
  }
  mesh.RecalculateBounds();
  return mesh;
}

MeshData MakeBox(glm::vec3 lo, glm::vec3 hi) {
  MeshData mesh;
  mesh.submeshes.emplace_back();
  auto add = [&](glm::vec3 p, glm::vec3 n) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.uvs.emplace_back(p.x + p.z, p.y);
    mesh.colors.emplace_back(p.x, p.y, p.z, 1.0f);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
  };
  // Each face: its normal axis and two tangent axes giving a counter-clockwise corner order.
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      glm::vec3 n(0.0f);
      n[axis] = static_cast<float>(sign);
      // The cyclic order makes u cross v point along +axis: for axis 1, u is z and v is x, and z
      // cross x is +y.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      glm::vec3 corner[4];
      const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int c = 0; c < 4; ++c) {
        glm::vec3 p;
        p[axis] = sign > 0 ? hi[axis] : lo[axis];
        // Swapping the two coordinates on the negative side walks the corners the other way round,
        // so that face looks along -axis.
        const float cu = sign > 0 ? uv[c][0] : uv[c][1];
        const float cv = sign > 0 ? uv[c][1] : uv[c][0];
        p[u] = cu > 0 ? hi[u] : lo[u];
        p[v] = cv > 0 ? hi[v] : lo[v];
        corner[c] = p;
      }
      const uint32_t a = add(corner[0], n), b = add(corner[1], n), c = add(corner[2], n), d = add(corner[3], n);
      Quad(mesh.submeshes[0], a, b, c, d);
    }
  }
  mesh.RecalculateBounds();
  return mesh;
}

MeshData MakeLPrism() {
  MeshData mesh;
  mesh.submeshes.emplace_back();
  const glm::vec2 outline[6] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  // Outline triangles, counter-clockwise seen from +z.
  const uint32_t caps[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}};
  auto add = [&](glm::vec2 p, float z) {
    mesh.positions.emplace_back(p.x, p.y, z);
    mesh.uvs.emplace_back(p.x, p.y + z);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
  };
  uint32_t bottom[6], top[6];
  for (int i = 0; i < 6; ++i) bottom[i] = add(outline[i], 0.0f);
  for (int i = 0; i < 6; ++i) top[i] = add(outline[i], 1.0f);
  for (const auto& t : caps) {
    mesh.submeshes[0].insert(mesh.submeshes[0].end(), {top[t[0]], top[t[1]], top[t[2]]});
    // The last two corners are swapped so that the bottom cap faces -z.
    mesh.submeshes[0].insert(mesh.submeshes[0].end(), {bottom[t[0]], bottom[t[2]], bottom[t[1]]});
  }
  for (int i = 0; i < 6; ++i) {
    const int j = (i + 1) % 6;
    // Separate vertices per side face, like a flat-shaded export.
    const uint32_t a = add(outline[i], 0.0f), b = add(outline[j], 0.0f), c = add(outline[j], 1.0f),
                   d = add(outline[i], 1.0f);
    Quad(mesh.submeshes[0], a, b, c, d);
  }
  // add writes no normals, so they are filled in here, after the last triangle.
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
  return mesh;
}

// Sums the signed tetrahedra between the origin and each triangle; on a closed mesh the parts
// outside cancel, wherever the origin lies. The triangle (1,0,0), (0,1,0), (0,0,1) contributes
// 1/6.
double SignedVolume(const MeshData& mesh) {
  double volume = 0.0;
  for (const auto& tris : mesh.submeshes) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const glm::dvec3 a(mesh.positions[tris[i]]), b(mesh.positions[tris[i + 1]]), c(mesh.positions[tris[i + 2]]);
      volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
  }
  return volume;
}

std::string ClosedManifoldProblems(const MeshData& mesh) {
  const std::vector<int> ids = WeldIds(mesh);
  // Counts how often each welded edge is walked in each direction. The submeshes share the map, so
  // a surface split between them is judged as a whole.
  std::map<std::pair<int, int>, int> directed;
  for (const auto& tris : mesh.submeshes) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const int a = ids[tris[i]], b = ids[tris[i + 1]], c = ids[tris[i + 2]];
      if (a == b || b == c || a == c) continue;
      ++directed[{a, b}];
      ++directed[{b, c}];
      ++directed[{c, a}];
    }
  }
  int repeated = 0, unmatched = 0;
  for (const auto& [edge, count] : directed) {
    if (count != 1) ++repeated;
    const auto twin = directed.find({edge.second, edge.first});
    // A lone triangle gives three unmatched edges and no repeated ones; two copies of a closed
    // surface give repeated edges that all match.
    if (twin == directed.end() || twin->second != count) ++unmatched;
  }
  // Without this test an empty mesh would have both counts at zero and pass as closed.
  if (directed.empty()) return "no triangles";
  if (repeated == 0 && unmatched == 0) return "";
  return std::to_string(repeated) + " directed edges used more than once, " + std::to_string(unmatched) +
         " edges without a matching reverse edge";
}

// Union-find over welded ids: the corners of each triangle are merged, so one shared position is
// enough to link two triangles. An empty submesh gives 0.
int ConnectedComponents(const MeshData& mesh, size_t submesh) {
  const std::vector<int> ids = WeldIds(mesh);
  std::vector<int> parent(mesh.positions.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&](int x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  const auto& tris = mesh.submeshes[submesh];
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    // a is a root and stays one through both merges, so it need not be looked up again.
    const int a = find(ids[tris[i]]);
    parent[find(ids[tris[i + 1]])] = a;
    parent[find(ids[tris[i + 2]])] = a;
  }
  std::vector<bool> root(parent.size(), false);
  int count = 0;
  // Walks the submesh's own indices, because vertices used elsewhere or welded away are roots in
  // parent too and must not be counted.
  for (uint32_t v : tris) {
    const int r = find(ids[v]);
    if (!root[r]) {
      root[r] = true;
      ++count;
    }
  }
  return count;
}

// Half the length of the cross product is a triangle's area whichever way it is wound, so flipped
// triangles add to the sum as well.
double SubmeshArea(const MeshData& mesh, size_t submesh) {
  double area = 0.0;
  const auto& tris = mesh.submeshes[submesh];
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const glm::dvec3 a(mesh.positions[tris[i]]), b(mesh.positions[tris[i + 1]]), c(mesh.positions[tris[i + 2]]);
    area += 0.5 * glm::length(glm::cross(b - a, c - a));
  }
  return area;
}

}  // namespace engine::test
