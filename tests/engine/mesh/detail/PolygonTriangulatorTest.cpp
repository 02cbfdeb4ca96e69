/*
 * Feeds polygons with and without holes to PolygonTriangulator and checks the triangles it
 * returns. Polygon gathers rings into the flat index arrays that Triangulate takes.
 * ExpectEdgeClosure then checks how the triangles connect, by vertex index alone, while the first
 * test also compares areas to rule out overlaps and gaps. Degenerate and stray rings have to pass
 * the edge check too, even where the area is not checked.
 */
#include "engine/mesh/detail/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace engine::detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Rings stored end to end: ringStarts holds where each begins in ringPoints, and a ring ends at
// the next start or at the end of ringPoints. The first ring is the outer one, the rest are holes.
// A square with a square hole has ringStarts {0, 4} and ringPoints 0 to 7.
struct Polygon {
  std::vector<glm::dvec2> points;
  std::vector<uint32_t> ringPoints;
  std::vector<uint32_t> ringStarts;

  // Each point gets an index of its own even when its coordinates repeat, so the edge check can
  // tell such points apart. Returning the polygon lets calls be chained.
  Polygon& Ring(const std::vector<glm::dvec2>& ring) {
    ringStarts.push_back(static_cast<uint32_t>(ringPoints.size()));
    for (const glm::dvec2& p : ring) {
      ringPoints.push_back(static_cast<uint32_t>(points.size()));
      points.push_back(p);
    }
    return *this;
  }
};

// Shoelace sum: positive for a counter-clockwise ring and negative for a clockwise one, so adding
// up the outer ring and its holes gives the area left between them.
double RingArea(const std::vector<glm::dvec2>& ring) {
  double a = 0.0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const glm::dvec2 p = ring[i], q = ring[(i + 1) % ring.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return 0.5 * a;
}

std::vector<glm::dvec2> Rect(double x0, double y0, double x1, double y1, bool clockwise = false) {
  std::vector<glm::dvec2> r = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  if (clockwise) std::reverse(r.begin(), r.end());
  return r;
}

std::vector<glm::dvec2> Circle(glm::dvec2 c, double radius, int n, bool clockwise = false) {
  std::vector<glm::dvec2> r;
  for (int i = 0; i < n; ++i) {
    // Negative angles walk the circle clockwise, as holes need, still starting at angle 0.
    const double a = 2.0 * kPi * (clockwise ? -i : i) / n;
    r.push_back(c + radius * glm::dvec2(std::cos(a), std::sin(a)));
  }
  return r;
}

// Every ring edge in exactly one triangle, every other edge in two opposite ones.
void ExpectEdgeClosure(const Polygon& polygon, const std::vector<uint32_t>& tris) {
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (size_t i = 0; i < tris.size(); i += 3) {
    for (int k = 0; k < 3; ++k) ++edges[{tris[i + k], tris[i + (k + 1) % 3]}];
  }
  for (size_t r = 0; r < polygon.ringStarts.size(); ++r) {
    const size_t begin = polygon.ringStarts[r];
    const size_t end = r + 1 < polygon.ringStarts.size() ? polygon.ringStarts[r + 1] : polygon.ringPoints.size();
    for (size_t i = begin; i < end; ++i) {
      const uint32_t a = polygon.ringPoints[i], b = polygon.ringPoints[i + 1 < end ? i + 1 : begin];
      // A ring edge used forwards once and never backwards means that triangles lie on one side of
      // it only, the side the ring's direction keeps on its left.
      ASSERT_EQ(edges[std::pair(a, b)], 1) << "ring " << r << " edge " << a << "-" << b;
      ASSERT_EQ(edges[std::pair(b, a)], 0) << "ring " << r << " edge " << a << "-" << b << " reversed";
      // Both directions are erased, including the zero entry that operator[] made for the reverse,
      // so that only inner diagonals remain for the loop below.
      edges.erase({a, b});
      edges.erase({b, a});
    }
  }
  for (const auto& [edge, count] : edges) {
    if (count == 0) continue;
    ASSERT_EQ(count, 1) << edge.first << "-" << edge.second;
    // operator[] may insert an entry while the loop runs; std::map keeps its iterators valid then.
    // A reverse edge that was missing reads as 0 and fails here.
    ASSERT_EQ(edges[std::pair(edge.second, edge.first)], 1) << "diagonal " << edge.first << "-" << edge.second;
  }
}

TEST(PolygonTriangulator, TrianglesTileThePolygonExactly) {
  struct Case {
    const char* reason;
    Polygon polygon;
  };
  std::vector<glm::dvec2> comb = {{0, 0}, {10, 0}, {10, 3}};
  // Adds the teeth from right to left so that the outline stays counter-clockwise: i = 4 gives
  // (9.5,3), (9,8), (8,3), and i = 0 ends at (0,3).
  for (int i = 4; i >= 0; --i) comb.insert(comb.end(), {{2.0 * i + 1.5, 3}, {2.0 * i + 1.0, 8}, {2.0 * i, 3}});
  std::vector<glm::dvec2> star;
  for (int i = 0; i < 24; ++i) {
    // The radius alternates between 1 and 0.3, which makes the 12 inner points reflex.
    const double a = 2.0 * kPi * i / 24, r = i % 2 ? 0.3 : 1.0;
    star.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  std::vector<glm::dvec2> collinearSides;
  for (int side = 0; side < 4; ++side) {
    for (int i = 0; i < 8; ++i) {
      // t stops at 7/8, since the next side adds the shared corner; the square gets 32 distinct
      // points.
      const double t = i / 8.0;
      const glm::dvec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      collinearSides.push_back(corners[side] + t * (corners[(side + 1) % 4] - corners[side]));
    }
  }
  const Case cases[] = {
      {"convex square", Polygon().Ring(Rect(0, 0, 1, 1))},
      {"comb: many reflex vertices", Polygon().Ring(comb)},
      {"star: every other vertex reflex", Polygon().Ring(star)},
      {"collinear points along every side", Polygon().Ring(collinearSides)},
      {"200-gon", Polygon().Ring(Circle({0, 0}, 1.0, 200))},
      {"square with a square hole", Polygon().Ring(Rect(0, 0, 4, 4)).Ring(Rect(1, 1, 3, 3, true))},
      {"two holes side by side: the left one bridges past the right one",
       Polygon().Ring(Rect(0, 0, 10, 4)).Ring(Rect(1, 1, 4, 3, true)).Ring(Rect(6, 1, 9, 3, true))},
      {"hole whose rightmost point is level with an outer vertex",
       Polygon().Ring({{0, 0}, {4, 0}, {4, 2}, {5, 2}, {5, 4}, {0, 4}}).Ring(Rect(1, 1, 2, 2, true))},
      {"hole whose straight bridge to the hit edge is blocked by a spike",
       Polygon()
           .Ring({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 6}, {4, 10}, {0, 10}})
           .Ring({{1, 4}, {1, 6}, {2, 5}})},
      {"ring-shaped cut: circle in a circle", Polygon().Ring(Circle({0, 0}, 1.0, 48)).Ring(Circle({0, 0}, 0.6, 48, true))},
      {"three round holes", Polygon()
                                .Ring(Circle({0, 0}, 3.0, 64))
                                .Ring(Circle({-1.5, 0}, 0.5, 16, true))
                                .Ring(Circle({1.5, 0}, 0.5, 16, true))
                                .Ring(Circle({0, 1.5}, 0.5, 16, true))},
  };
  // One triangulator serves all the cases, so state left over from one polygon would show up in
  // the next.
  PolygonTriangulator triangulator;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<uint32_t> tris;
    // The result counts holes that could not be joined to the outer ring; the stray hole further
    // down expects 1.
    ASSERT_EQ(triangulator.Triangulate(c.polygon.points, c.polygon.ringPoints, c.polygon.ringStarts, tris), 0);
    const size_t holes = c.polygon.ringStarts.size() - 1;
    // Each bridge to a hole visits its two end points a second time, so n points and h holes give
    // n + 2h - 2 triangles. The square with a square hole has 8 + 2 - 2 = 8.
    EXPECT_EQ(tris.size() / 3, c.polygon.ringPoints.size() + 2 * holes - 2);
    ExpectEdgeClosure(c.polygon, tris);
    double expectedArea = 0.0;
    for (size_t r = 0; r < c.polygon.ringStarts.size(); ++r) {
      const size_t begin = c.polygon.ringStarts[r];
      const size_t end = r + 1 < c.polygon.ringStarts.size() ? c.polygon.ringStarts[r + 1] : c.polygon.ringPoints.size();
      std::vector<glm::dvec2> ring;
      for (size_t i = begin; i < end; ++i) ring.push_back(c.polygon.points[c.polygon.ringPoints[i]]);
      // Holes run clockwise and subtract themselves: 16 - 4 = 12 for the square with a square
      // hole.
      expectedArea += RingArea(ring);
    }
    double area = 0.0;
    for (size_t i = 0; i < tris.size(); i += 3) {
      const glm::dvec2 a = c.polygon.points[tris[i]], b = c.polygon.points[tris[i + 1]], d = c.polygon.points[tris[i + 2]];
      const double twice = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
      // Collinear points can force triangles without area, so rounding slightly below zero is
      // tolerated.
      ASSERT_GE(twice, -1e-12) << "triangle " << i / 3 << " is flipped";
      area += 0.5 * std::fabs(twice);
    }
    // Unsigned areas adding up to the polygon's area means no overlap and no gap.
    EXPECT_NEAR(area, expectedArea, 1e-9 * std::fabs(expectedArea));
  }
}

TEST(PolygonTriangulator, DegenerateInputStillClosesItsEdges) {
  struct Case {
    const char* reason;
    Polygon polygon;
  };
  const Case cases[] = {
      {"all points on one line", Polygon().Ring({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5, 0}})},
      {"clockwise outer ring", Polygon().Ring(Rect(0, 0, 1, 1, true))},
      {"self-intersecting bow tie", Polygon().Ring({{0, 0}, {2, 2}, {2, 0}, {0, 2}})},
      {"repeated coordinates", Polygon().Ring({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}})},
  };
  PolygonTriangulator triangulator;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<uint32_t> tris;
    // The return value and the area are left unchecked, since these rings have no proper inside to
    // tile. What must hold is the triangle count and the edge pairing, which a closed mesh depends
    // on.
    triangulator.Triangulate(c.polygon.points, c.polygon.ringPoints, c.polygon.ringStarts, tris);
    // These are single rings, so n points give n - 2 triangles: 3 for the five points on a line.
    EXPECT_EQ(tris.size() / 3, c.polygon.ringPoints.size() - 2);
    ExpectEdgeClosure(c.polygon, tris);
  }
}

TEST(PolygonTriangulator, HoleOutsideTheOuterRingIsReportedAndClosedOnItsOwn) {
  const Polygon polygon = Polygon().Ring(Rect(0, 0, 1, 1)).Ring(Rect(5, 5, 6, 6, true));
  PolygonTriangulator triangulator;
  std::vector<uint32_t> tris;
  EXPECT_EQ(triangulator.Triangulate(polygon.points, polygon.ringPoints, polygon.ringStarts, tris), 1);
  // A bridged hole would give 8 + 2 - 2 = 8 triangles; closed separately, the two rings give 2 + 2
  // = 4, or 12 indices.
  EXPECT_EQ(tris.size(), 12u);  // two for the square, two for the stray ring
  ExpectEdgeClosure(polygon, tris);
}

}  // namespace
}  // namespace engine::detail
