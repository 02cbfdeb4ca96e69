#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/mesh/MeshSlicer.h"
#include "engine/mesh/detail/FlatMap.h"
#include "engine/mesh/detail/PolygonTriangulator.h"

namespace engine::detail {

inline constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

/// Hash of an edge key (two vertex indices packed into 64 bits).
struct EdgeKeyHash {
  uint64_t operator()(uint64_t key) const { return MixBits(key); }
};

/// Exact bits of a position; equal keys are the "welded" identity of cut-loop points.
struct PointKey {
  uint32_t x = 0, y = 0, z = 0;
  bool operator==(const PointKey&) const = default;
  /// Key of a position; -0 and +0 give the same key.
  static PointKey Of(const glm::vec3& p) {
    // Adding zero turns -0 into +0, the only equal floats with different bits.
    return PointKey{std::bit_cast<uint32_t>(p.x + 0.0f), std::bit_cast<uint32_t>(p.y + 0.0f),
                    std::bit_cast<uint32_t>(p.z + 0.0f)};
  }
};

/// Hash of a PointKey.
struct PointKeyHash {
  uint64_t operator()(const PointKey& k) const {
    return MixBits((static_cast<uint64_t>(k.x) << 32 | k.y) ^ MixBits(k.z));
  }
};

/// What a closed cut loop bounds.
enum class LoopKind : uint8_t {
  Outer,       // counter-clockwise seen from the front: a region of the cross-section
  Hole,        // clockwise: a hole in the smallest outer loop around it (capped alone if none)
};

/// The new vertex of one crossed edge, present in both pieces.
struct CutVertex {
  uint32_t front;  // vertex index in the front piece
  uint32_t back;   // vertex index in the back piece
  uint32_t node;   // cut-loop node
};

/// A directed edge of the front piece lying in the plane, between two nodes.
struct ChainEdge {
  uint32_t from;
  uint32_t to;
};

/// Everything SliceMesh needs besides its inputs and outputs, reused between cuts.
struct SliceWorkspace {
  // Per input vertex.
  std::vector<float> distance;       // signed distance to the plane; exactly 0 when on it
  std::vector<int8_t> side;          // +1 front, -1 back, 0 on the plane
  std::vector<uint32_t> frontIndex;  // index in the front piece or kNoIndex
  std::vector<uint32_t> backIndex;   // index in the back piece or kNoIndex
  std::vector<uint32_t> vertexNode;  // node of an on-plane vertex or kNoIndex (valid for side 0 only)
  std::vector<uint32_t> frontSource; // input vertex of each leading front vertex (those with side +1)
  std::vector<uint32_t> backSource;

  // Triangles of one submesh and piece, written through raw pointers, then copied out once.
  std::vector<uint32_t> frontTris;
  std::vector<uint32_t> backTris;

  FlatMap<uint64_t, EdgeKeyHash> edgeCuts;  // crossed edge (lower index << 32 | higher) -> cuts entry
  std::vector<CutVertex> cuts;

  // Cut-loop nodes: on-plane points welded by exact position.
  FlatMap<PointKey, PointKeyHash> nodeByPoint;
  std::vector<glm::vec3> nodePosition;
  std::vector<uint32_t> planeVertices; // input vertices on the plane (side 0)
  std::vector<uint32_t> nodeParent;    // union-find over nodes merged for being closer than noise
  std::vector<glm::dvec2> nodePlanar;  // coordinates in the plane's (u, v) basis
  std::vector<uint32_t> nodeFrontCap;  // cap vertex in the front piece or kNoIndex
  std::vector<uint32_t> nodeBackCap;
  std::vector<ChainEdge> chain;

  // Loop building.
  std::vector<uint32_t> outStart;   // per node, first entry in outEdges (CSR)
  std::vector<uint32_t> outEdges;
  std::vector<uint8_t> edgeDone;    // chain edge cancelled or walked
  std::vector<uint32_t> walkPath;   // nodes of the walk in progress
  std::vector<uint32_t> nodeSlot;   // per node, its place in walkPath or kNoIndex
  std::vector<uint32_t> loopPoints; // nodes of all closed loops, one after another
  std::vector<uint32_t> loopStarts; // first entry of each loop, plus the end
  std::vector<double> loopArea;     // signed, in plane units squared
  std::vector<uint8_t> loopKind;    // LoopKind per loop
  std::vector<uint32_t> holeOwner;  // per loop: outer loop of a hole, kNoIndex for outers
  std::vector<std::vector<uint32_t>> rings;  // an outer loop and its hole groups, touching ones spliced
  std::vector<uint32_t> splicedRing;        // copy of a ring being merged into another
  std::vector<uint32_t> ringPoints; // one outer loop and its holes for the triangulator
  std::vector<uint32_t> ringStarts;
  std::vector<uint32_t> capTriangles;  // node triples, counter-clockwise seen from +normal

  PolygonTriangulator triangulator;

  SliceStats stats;
};

}  // namespace engine::detail
