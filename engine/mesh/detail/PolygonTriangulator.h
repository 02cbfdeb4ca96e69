#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

namespace engine::detail {

/// Ear-clipping triangulator for planar polygons with holes (holes joined to the outer ring by
/// bridge edges). Keeps its buffers between calls; one instance per thread.
class PolygonTriangulator {
 public:
  /// Triangulates the region bounded by rings over `points`: ring 0 is the outer boundary
  /// (counter-clockwise), the others are holes inside it (clockwise). Ring i is
  /// ringPoints[ringStarts[i] .. ringStarts[i + 1]), the last ring runs to the end.
  /// Appends counter-clockwise triples of point indices to `out`. Every ring edge lands in
  /// exactly one triangle and every added diagonal in two, even on degenerate input. Returns the
  /// number of holes that could not be joined (no outer edge in sight: they lie outside); those
  /// are triangulated on their own, so their triangles face the other way.
  int Triangulate(std::span<const glm::dvec2> points, std::span<const uint32_t> ringPoints,
                  std::span<const uint32_t> ringStarts, std::vector<uint32_t>& out);

 private:
  struct Vertex {
    glm::dvec2 p;       // copy of the point, for locality
    uint32_t point;     // index into the caller's points
    uint32_t prev;
    uint32_t next;
    bool blocking;      // clearly above 180 degrees: must not lie inside an ear
    bool listed;        // present in reflex_
    bool removed;
  };
  struct Hole {
    double maxX;
    uint32_t vertex;    // the hole's rightmost vertex
  };

  uint32_t AddRing(std::span<const glm::dvec2> points, std::span<const uint32_t> ring);
  uint32_t FindBridge(uint32_t holeVertex, uint32_t outer) const;
  void JoinHole(uint32_t outerVertex, uint32_t holeVertex);
  bool LocallyInside(uint32_t a, const glm::dvec2& q) const;
  void UpdateReflex(uint32_t v);
  bool IsEar(uint32_t v, int mode) const;
  void ClipEars(uint32_t start, std::vector<uint32_t>& out);

  std::vector<Vertex> vertices_;
  std::vector<uint32_t> reflex_;  // vertices that were blocking at some point; stale entries are skipped
  std::vector<Hole> holes_;
};

}  // namespace engine::detail
