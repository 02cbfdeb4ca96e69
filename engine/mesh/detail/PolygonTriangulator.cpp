#include "engine/mesh/detail/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace engine::detail {
namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
// Sine of the turn below which a reflex corner counts as straight. Cut points are float, so
// points on one flat face are collinear only to about 1e-7; such corners need not block ears
// (any vertex inside an ear implies a clearly reflex one inside too) and skipping them keeps
// nearly convex sections linear time.
constexpr double kStraightTurn = 1e-5;

// Twice the signed area of (o, a, b): positive when counter-clockwise.
double Cross(const glm::dvec2& o, const glm::dvec2& a, const glm::dvec2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// p inside or on the counter-clockwise triangle (a, b, c); strict excludes the boundary.
bool InTriangle(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c, const glm::dvec2& p, bool strict) {
  const double ab = Cross(a, b, p), bc = Cross(b, c, p), ca = Cross(c, a, p);
  return strict ? (ab > 0.0 && bc > 0.0 && ca > 0.0) : (ab >= 0.0 && bc >= 0.0 && ca >= 0.0);
}

// Same test for a triangle of either orientation, boundary included.
bool InTriangleAnyOrder(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c, const glm::dvec2& p) {
  const double ab = Cross(a, b, p), bc = Cross(b, c, p), ca = Cross(c, a, p);
  return (ab >= 0.0 && bc >= 0.0 && ca >= 0.0) || (ab <= 0.0 && bc <= 0.0 && ca <= 0.0);
}

}  // namespace

int PolygonTriangulator::Triangulate(std::span<const glm::dvec2> points, std::span<const uint32_t> ringPoints,
                                     std::span<const uint32_t> ringStarts, std::vector<uint32_t>& out) {
  vertices_.clear();
  reflex_.clear();
  holes_.clear();
  if (ringStarts.empty()) return 0;
  auto ring = [&](size_t i) {
    const size_t begin = ringStarts[i];
    const size_t end = i + 1 < ringStarts.size() ? ringStarts[i + 1] : ringPoints.size();
    return ringPoints.subspan(begin, end - begin);
  };

  const uint32_t outer = AddRing(points, ring(0));
  if (outer == kNone) return static_cast<int>(ringStarts.size() - 1);
  int dropped = 0;
  for (size_t i = 1; i < ringStarts.size(); ++i) {
    const uint32_t first = AddRing(points, ring(i));
    if (first == kNone) {
      ++dropped;
      continue;
    }
    uint32_t right = first;
    for (uint32_t v = vertices_[first].next; v != first; v = vertices_[v].next) {
      if (vertices_[v].p.x > vertices_[right].p.x) right = v;
    }
    holes_.push_back({vertices_[right].p.x, right});
  }
  // Rightmost holes first, so a later hole can bridge through an earlier one.
  std::sort(holes_.begin(), holes_.end(), [](const Hole& a, const Hole& b) { return a.maxX > b.maxX; });
  size_t unjoined = 0;
  for (Hole& hole : holes_) {
    const uint32_t bridge = FindBridge(hole.vertex, outer);
    if (bridge == kNone) {
      holes_[unjoined++] = hole;
      continue;
    }
    JoinHole(bridge, hole.vertex);
  }
  ClipEars(outer, out);
  // A hole nothing can see lies outside (input noise): clipped on its own, so that its edges
  // are still closed, whatever its triangles face.
  for (size_t h = 0; h < unjoined; ++h) {
    reflex_.clear();
    ClipEars(holes_[h].vertex, out);
  }
  return dropped + static_cast<int>(unjoined);
}

uint32_t PolygonTriangulator::AddRing(std::span<const glm::dvec2> points, std::span<const uint32_t> ring) {
  if (ring.size() < 3) return kNone;
  const uint32_t first = static_cast<uint32_t>(vertices_.size());
  const uint32_t count = static_cast<uint32_t>(ring.size());
  for (uint32_t i = 0; i < count; ++i) {
    vertices_.push_back(Vertex{points[ring[i]], ring[i], first + (i + count - 1) % count, first + (i + 1) % count,
                               false, false, false});
  }
  return first;
}

// Finds an outer vertex the hole's rightmost vertex can see: cast a ray to +x, take the nearest
// edge hit, then the vertex inside the triangle (hole vertex, hit, edge end) closest in angle.
uint32_t PolygonTriangulator::FindBridge(uint32_t holeVertex, uint32_t outer) const {
  const glm::dvec2 h = vertices_[holeVertex].p;
  double hitX = std::numeric_limits<double>::infinity();
  uint32_t candidate = kNone;
  uint32_t v = outer;
  do {
    const Vertex& a = vertices_[v];
    const Vertex& b = vertices_[a.next];
    // Edges going up bound the region on their right side, where the ray leaves it.
    if (a.p.y <= h.y && h.y <= b.p.y && a.p.y != b.p.y) {
      const double x = a.p.x + (h.y - a.p.y) * (b.p.x - a.p.x) / (b.p.y - a.p.y);
      if (x >= h.x && x < hitX) {
        hitX = x;
        if (x == a.p.x && h.y == a.p.y) {
          candidate = v;
        } else if (x == b.p.x && h.y == b.p.y) {
          candidate = a.next;
        } else {
          candidate = a.p.x > b.p.x ? v : a.next;
        }
      }
    }
    v = a.next;
  } while (v != outer);
  if (candidate == kNone) return kNone;
  const glm::dvec2 hit(hitX, h.y);
  const glm::dvec2 m = vertices_[candidate].p;
  if (hit == m) return candidate;

  uint32_t best = candidate;
  double bestTan = std::numeric_limits<double>::infinity();
  v = outer;
  do {
    const Vertex& p = vertices_[v];
    if (h.x <= p.p.x && p.p.x <= m.x && p.p != m && InTriangleAnyOrder(h, hit, m, p.p)) {
      const double dx = p.p.x - h.x;
      const double tan = dx > 0.0 ? std::fabs(h.y - p.p.y) / dx : std::numeric_limits<double>::infinity();
      if (LocallyInside(v, h) &&
          (tan < bestTan || (tan == bestTan && p.p.x > vertices_[best].p.x))) {
        best = v;
        bestTan = tan;
      }
    }
    v = p.next;
  } while (v != outer);
  return best;
}

// Splices the hole ring into the outer ring through a doubled bridge edge.
void PolygonTriangulator::JoinHole(uint32_t outerVertex, uint32_t holeVertex) {
  const uint32_t outerCopy = static_cast<uint32_t>(vertices_.size());
  const uint32_t holeCopy = outerCopy + 1;
  vertices_.push_back(vertices_[outerVertex]);
  vertices_.push_back(vertices_[holeVertex]);
  const uint32_t outerNext = vertices_[outerVertex].next;
  const uint32_t holePrev = vertices_[holeVertex].prev;
  vertices_[outerVertex].next = holeVertex;
  vertices_[holeVertex].prev = outerVertex;
  vertices_[holePrev].next = holeCopy;
  vertices_[holeCopy].prev = holePrev;
  vertices_[holeCopy].next = outerCopy;
  vertices_[outerCopy].prev = holeCopy;
  vertices_[outerCopy].next = outerNext;
  vertices_[outerNext].prev = outerCopy;
}

// Whether the direction from vertex a towards q starts inside the polygon.
bool PolygonTriangulator::LocallyInside(uint32_t a, const glm::dvec2& q) const {
  const glm::dvec2& prev = vertices_[vertices_[a].prev].p;
  const glm::dvec2& at = vertices_[a].p;
  const glm::dvec2& next = vertices_[vertices_[a].next].p;
  const bool leftOfNext = Cross(at, next, q) >= 0.0;
  const bool leftOfPrev = Cross(prev, at, q) >= 0.0;
  return Cross(prev, at, next) >= 0.0 ? (leftOfNext && leftOfPrev) : (leftOfNext || leftOfPrev);
}

void PolygonTriangulator::UpdateReflex(uint32_t v) {
  Vertex& vertex = vertices_[v];
  const glm::dvec2& prev = vertices_[vertex.prev].p;
  const glm::dvec2& next = vertices_[vertex.next].p;
  const double cross = Cross(prev, vertex.p, next);
  const glm::dvec2 in = vertex.p - prev, out = next - vertex.p;
  vertex.blocking =
      cross < 0.0 && cross * cross > kStraightTurn * kStraightTurn * glm::dot(in, in) * glm::dot(out, out);
  if (vertex.blocking && !vertex.listed) {
    vertex.listed = true;
    reflex_.push_back(v);
  }
}

// Mode 0: strictly convex and no reflex vertex inside or on the triangle; 1: none strictly
// inside; 2: any non-reflex corner; 3: anything (last resort, keeps the cap closed).
bool PolygonTriangulator::IsEar(uint32_t v, int mode) const {
  if (mode >= 3) return true;
  const Vertex& b = vertices_[v];
  const glm::dvec2& pa = vertices_[b.prev].p;
  const glm::dvec2& pc = vertices_[b.next].p;
  const double area = Cross(pa, b.p, pc);
  if (mode == 2) return area >= 0.0;
  if (area <= 0.0) return false;
  for (uint32_t r : reflex_) {
    const Vertex& other = vertices_[r];
    if (other.removed || !other.blocking || r == v || r == b.prev || r == b.next) continue;
    // Bridge copies sit exactly on a triangle corner and never block it.
    if (other.p == pa || other.p == b.p || other.p == pc) continue;
    if (InTriangle(pa, b.p, pc, other.p, mode == 1)) return false;
  }
  return true;
}

void PolygonTriangulator::ClipEars(uint32_t start, std::vector<uint32_t>& out) {
  size_t remaining = 1;
  for (uint32_t v = vertices_[start].next; v != start; v = vertices_[v].next) ++remaining;
  if (remaining < 3) return;
  uint32_t v = start;
  for (size_t i = 0; i < remaining; ++i, v = vertices_[v].next) UpdateReflex(v);

  uint32_t stop = v;
  int mode = 0;
  size_t liveReflex = 0;
  while (remaining > 3) {
    Vertex& ear = vertices_[v];
    if (IsEar(v, mode)) {
      const uint32_t prev = ear.prev, next = ear.next;
      out.push_back(vertices_[prev].point);
      out.push_back(ear.point);
      out.push_back(vertices_[next].point);
      ear.removed = true;
      vertices_[prev].next = next;
      vertices_[next].prev = prev;
      --remaining;
      UpdateReflex(prev);
      UpdateReflex(next);
      // Stale entries only cost time; drop them once they dominate the list.
      if (reflex_.size() > 32) {
        liveReflex = 0;
        for (uint32_t r : reflex_) liveReflex += (!vertices_[r].removed && vertices_[r].blocking) ? 1 : 0;
        if (reflex_.size() > 2 * liveReflex + 32) {
          size_t kept = 0;
          for (uint32_t r : reflex_) {
            Vertex& other = vertices_[r];
            if (!other.removed && other.blocking) {
              reflex_[kept++] = r;
            } else {
              other.listed = false;
            }
          }
          reflex_.resize(kept);
        }
      }
      // Skipping one vertex spreads the ears out and avoids long fans of slivers.
      v = vertices_[next].next;
      stop = v;
      mode = 0;
      continue;
    }
    v = ear.next;
    if (v == stop) ++mode;
  }
  const Vertex& last = vertices_[v];
  out.push_back(vertices_[last.prev].point);
  out.push_back(last.point);
  out.push_back(vertices_[last.next].point);
}

}  // namespace engine::detail
