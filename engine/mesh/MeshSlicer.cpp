#include "engine/mesh/MeshSlicer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Log.h"
#include "engine/mesh/MeshSlicerScratch.h"
#include "engine/mesh/detail/SliceWorkspace.h"

// [SECTION] Outline
// 1. Signed distances; a vertex within epsilon of the plane is snapped onto it, once, so every
//    triangle sees it the same way.
// 2. Triangles: whole ones go to their side; crossing ones are split at one new vertex per
//    crossed edge (shared through an edge map). Edges of the front piece lying in the plane are
//    recorded between "nodes", on-plane points welded by exact position, which links cut
//    loops across uv seams.
// 3. Nodes closer than noise merge (repeated cuts through slivers of older caps).
// 4. Opposite recorded edges cancel (a ridge touching the plane); the rest are walked into
//    closed loops that visit each node once: counter-clockwise ones bound the cross-section,
//    clockwise ones are holes.
// 5. Each outer loop, with touching holes spliced in and the others bridged, is ear-clipped
//    once; the back cap uses the triangles as they are (+normal), the front cap reversed.

namespace engine {
namespace {

using detail::kNoIndex;

constexpr float kRelativePlaneEpsilon = 1e-5f;  // of the mesh's depth along the plane normal

// Clears a piece for output while keeping the capacity of its arrays.
void ResetPiece(MeshData& piece, size_t submeshCount) {
  piece.positions.clear();
  piece.normals.clear();
  piece.uvs.clear();
  piece.colors.clear();
  piece.submeshes.resize(submeshCount);
  for (std::vector<uint32_t>& submesh : piece.submeshes) submesh.clear();
  piece.bounds = Bounds{};
}

double Cross2(const glm::dvec2& a, const glm::dvec2& b) { return a.x * b.y - a.y * b.x; }

// Even-odd test of a point against a closed loop of nodes.
bool LoopContains(const std::vector<glm::dvec2>& planar, const uint32_t* loop, size_t count, const glm::dvec2& p) {
  bool inside = false;
  for (size_t i = 0, j = count - 1; i < count; j = i++) {
    const glm::dvec2& a = planar[loop[i]];
    const glm::dvec2& b = planar[loop[j]];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

class Cutter {
 public:
  Cutter(const MeshData& in, detail::SliceWorkspace& ws, MeshData& front, MeshData& back)
      : in_(in), ws_(ws), front_(front), back_(back) {}

  bool Run(const SlicePlane& plane, const SliceCap& cap);

 private:
  bool Classify();
  bool SplitTriangles();
  void BuildLoops();
  void TriangulateLoops();
  void EmitCap(const SliceCap& cap);

  void CopyVertices(MeshData& piece, const uint32_t* source, size_t count, size_t extra, glm::vec3& lo,
                    glm::vec3& hi);
  void Grow(MeshData& piece, const glm::vec3& p) {
    if (&piece == &front_) {
      frontLo_ = glm::min(frontLo_, p);
      frontHi_ = glm::max(frontHi_, p);
    } else {
      backLo_ = glm::min(backLo_, p);
      backHi_ = glm::max(backHi_, p);
    }
  }
  uint32_t CopyVertex(MeshData& piece, uint32_t v);
  uint32_t FrontVertex(uint32_t v) {
    uint32_t& index = ws_.frontIndex[v];
    if (index == kNoIndex) index = CopyVertex(front_, v);
    return index;
  }
  uint32_t BackVertex(uint32_t v) {
    uint32_t& index = ws_.backIndex[v];
    if (index == kNoIndex) index = CopyVertex(back_, v);
    return index;
  }
  uint32_t NodeAt(const glm::vec3& p);
  uint32_t PlaneNode(uint32_t v) {
    uint32_t& node = ws_.vertexNode[v];
    if (node == kNoIndex) node = NodeAt(in_.positions[v]);
    return node;
  }
  void MergeCloseNodes();
  detail::CutVertex Cut(uint32_t v, uint32_t w);
  void AddChain(uint32_t from, uint32_t to) {
    if (from != to) ws_.chain.push_back({from, to});
  }
  void SplitCrossing(const uint32_t (&tri)[3], uint32_t*& frontOut, uint32_t*& backOut);
  uint32_t NextEdge(uint32_t node, uint32_t cameFrom) const;

  const MeshData& in_;
  detail::SliceWorkspace& ws_;
  MeshData& front_;
  MeshData& back_;
  glm::vec3 normal_{0.0f};
  glm::vec3 origin_{0.0f};
  glm::dvec3 axisU_{0.0};
  glm::dvec3 axisV_{0.0};
  glm::vec3 frontLo_{0.0f}, frontHi_{0.0f};  // bounds of the pieces, grown as vertices are added
  glm::vec3 backLo_{0.0f}, backHi_{0.0f};
  float epsilon_ = 0.0f;
  bool hasNormals_ = false;
  bool hasUvs_ = false;
  bool hasColors_ = false;
};

bool Cutter::Run(const SlicePlane& plane, const SliceCap& cap) {
  ws_.stats = SliceStats{};
  const size_t vertexCount = in_.positions.size();
  const float length = glm::length(plane.normal);
  if (!(length > 0.0f) || !std::isfinite(length) || !std::isfinite(glm::dot(plane.point, plane.point))) {
    Log::Error("SliceMesh: plane must be finite with a non-zero normal");
    return false;
  }
  if ((!in_.normals.empty() && in_.normals.size() != vertexCount) ||
      (!in_.uvs.empty() && in_.uvs.size() != vertexCount) ||
      (!in_.colors.empty() && in_.colors.size() != vertexCount) || vertexCount >= kNoIndex / 2) {
    Log::Error("SliceMesh: vertex attribute arrays do not match the positions");
    return false;
  }
  normal_ = plane.normal / length;
  origin_ = plane.point;
  hasNormals_ = !in_.normals.empty();
  hasUvs_ = !in_.uvs.empty();
  hasColors_ = !in_.colors.empty();

  // Any right-handed basis of the plane: u x v = normal, so counter-clockwise is seen from front.
  const glm::dvec3 n(normal_);
  const glm::dvec3 a = std::fabs(n.x) <= std::fabs(n.y) && std::fabs(n.x) <= std::fabs(n.z) ? glm::dvec3(1, 0, 0)
                       : std::fabs(n.y) <= std::fabs(n.z)                                  ? glm::dvec3(0, 1, 0)
                                                                                           : glm::dvec3(0, 0, 1);
  axisU_ = glm::normalize(glm::cross(n, a));
  axisV_ = glm::cross(n, axisU_);

  if (!Classify()) return false;
  if (!SplitTriangles()) return false;
  MergeCloseNodes();
  BuildLoops();
  TriangulateLoops();
  EmitCap(cap);
  // Cap vertices repeat positions of cut or on-plane vertices, so the bounds are complete.
  front_.bounds = Bounds::FromMinMax(frontLo_, frontHi_);
  back_.bounds = Bounds::FromMinMax(backLo_, backHi_);
  return true;
}

// Distances and the miss test; then sides, and the vertices strictly on one side copied over.
bool Cutter::Classify() {
  const size_t count = in_.positions.size();
  ws_.distance.resize(count);
  ws_.side.resize(count);
  ws_.frontIndex.resize(count);
  ws_.backIndex.resize(count);
  ws_.vertexNode.resize(count);
  if (count == 0) return false;

  float lo = std::numeric_limits<float>::infinity();
  float hi = -lo;
  float probe = 0.0f;  // turns NaN if any distance is not finite
  const glm::vec3 n = normal_, o = origin_;
  for (size_t i = 0; i < count; ++i) {
    const glm::vec3 p = in_.positions[i] - o;
    const float d = p.x * n.x + p.y * n.y + p.z * n.z;
    ws_.distance[i] = d;
    lo = std::min(lo, d);
    hi = std::max(hi, d);
    probe += d * 0.0f;
  }
  if (probe != 0.0f) {
    Log::Error("SliceMesh: mesh has non-finite positions");
    return false;
  }
  epsilon_ = std::max(kRelativePlaneEpsilon * (hi - lo), std::numeric_limits<float>::min());
  // All vertices on one side, or touching the plane: nothing to cut.
  if (hi <= epsilon_ || lo >= -epsilon_) return false;

  const float eps = epsilon_;
  ws_.planeVertices.clear();
  ws_.frontSource.resize(count);
  ws_.backSource.resize(count);
  uint32_t frontCount = 0, backCount = 0;
  for (size_t i = 0; i < count; ++i) {
    const float d = ws_.distance[i];
    const uint32_t v = static_cast<uint32_t>(i);
    if (d > eps) {
      ws_.side[i] = 1;
      ws_.frontSource[frontCount] = v;
      ws_.frontIndex[i] = frontCount++;
      ws_.backIndex[i] = kNoIndex;
    } else if (d < -eps) {
      ws_.side[i] = -1;
      ws_.backSource[backCount] = v;
      ws_.frontIndex[i] = kNoIndex;
      ws_.backIndex[i] = backCount++;
    } else {
      ws_.side[i] = 0;
      ws_.distance[i] = 0.0f;
      ws_.planeVertices.push_back(v);
      ws_.frontIndex[i] = kNoIndex;
      ws_.backIndex[i] = kNoIndex;
      ws_.vertexNode[i] = kNoIndex;
    }
  }

  // Vertices strictly on one side are copied in bulk; on-plane, cut and cap vertices follow.
  const size_t triangles = in_.TriangleCount();
  const size_t extra = static_cast<size_t>(8.0 * std::sqrt(static_cast<double>(triangles))) + 64;
  const size_t submeshCount = in_.submeshes.size() + 1;
  ResetPiece(front_, submeshCount);
  ResetPiece(back_, submeshCount);
  CopyVertices(front_, ws_.frontSource.data(), frontCount, extra, frontLo_, frontHi_);
  CopyVertices(back_, ws_.backSource.data(), backCount, extra, backLo_, backHi_);

  // A cross-section has on the order of sqrt(triangles) points.
  const size_t expected = static_cast<size_t>(4.0 * std::sqrt(static_cast<double>(triangles))) + 16;
  ws_.edgeCuts.Reset(expected);
  ws_.nodeByPoint.Reset(expected);
  ws_.cuts.clear();
  ws_.nodePosition.clear();
  ws_.nodePlanar.clear();
  ws_.nodeFrontCap.clear();
  ws_.nodeBackCap.clear();
  ws_.chain.clear();
  return true;
}

void Cutter::CopyVertices(MeshData& piece, const uint32_t* source, size_t count, size_t extra, glm::vec3& lo,
                          glm::vec3& hi) {
  piece.positions.reserve(count + extra);
  piece.positions.resize(count);
  // Locals, not the members: the running min/max must stay in registers.
  glm::vec3 boxLo(std::numeric_limits<float>::infinity()), boxHi(-std::numeric_limits<float>::infinity());
  const glm::vec3* positions = in_.positions.data();
  glm::vec3* out = piece.positions.data();
  for (size_t k = 0; k < count; ++k) {
    const glm::vec3 p = positions[source[k]];
    out[k] = p;
    boxLo = glm::min(boxLo, p);
    boxHi = glm::max(boxHi, p);
  }
  lo = boxLo;
  hi = boxHi;
  if (hasNormals_) {
    piece.normals.reserve(count + extra);
    piece.normals.resize(count);
    for (size_t k = 0; k < count; ++k) piece.normals[k] = in_.normals[source[k]];
  }
  if (hasUvs_) {
    piece.uvs.reserve(count + extra);
    piece.uvs.resize(count);
    for (size_t k = 0; k < count; ++k) piece.uvs[k] = in_.uvs[source[k]];
  }
  if (hasColors_) {
    piece.colors.reserve(count + extra);
    piece.colors.resize(count);
    for (size_t k = 0; k < count; ++k) piece.colors[k] = in_.colors[source[k]];
  }
}

uint32_t Cutter::CopyVertex(MeshData& piece, uint32_t v) {
  const uint32_t index = static_cast<uint32_t>(piece.positions.size());
  piece.positions.push_back(in_.positions[v]);
  Grow(piece, in_.positions[v]);
  if (hasNormals_) piece.normals.push_back(in_.normals[v]);
  if (hasUvs_) piece.uvs.push_back(in_.uvs[v]);
  if (hasColors_) piece.colors.push_back(in_.colors[v]);
  return index;
}

uint32_t Cutter::NodeAt(const glm::vec3& p) {
  bool inserted = false;
  const uint32_t node = ws_.nodeByPoint.FindOrInsert(detail::PointKey::Of(p),
                                                     static_cast<uint32_t>(ws_.nodePosition.size()), inserted);
  if (inserted) {
    ws_.nodePosition.push_back(p);
    const glm::dvec3 d = glm::dvec3(p) - glm::dvec3(origin_);
    ws_.nodePlanar.emplace_back(glm::dot(d, axisU_), glm::dot(d, axisV_));
    ws_.nodeFrontCap.push_back(kNoIndex);
    ws_.nodeBackCap.push_back(kNoIndex);
  }
  return node;
}

detail::CutVertex Cutter::Cut(uint32_t v, uint32_t w) {
  const uint64_t key = v < w ? (uint64_t{v} << 32 | w) : (uint64_t{w} << 32 | v);
  bool inserted = false;
  const uint32_t entry = ws_.edgeCuts.FindOrInsert(key, static_cast<uint32_t>(ws_.cuts.size()), inserted);
  if (!inserted) return ws_.cuts[entry];

  // Interpolating from the back end makes the point a function of the two positions only, so
  // the split copies of a seam edge meet at bitwise equal points and weld into one node.
  const uint32_t lo = ws_.side[v] < 0 ? v : w;
  const uint32_t hi = lo == v ? w : v;
  const float dl = ws_.distance[lo];
  const float t = dl / (dl - ws_.distance[hi]);
  const glm::vec3 p = in_.positions[lo] + (in_.positions[hi] - in_.positions[lo]) * t;

  detail::CutVertex cut{static_cast<uint32_t>(front_.positions.size()), static_cast<uint32_t>(back_.positions.size()),
                        NodeAt(p)};
  front_.positions.push_back(p);
  back_.positions.push_back(p);
  Grow(front_, p);
  Grow(back_, p);
  if (hasNormals_) {
    glm::vec3 nrm = in_.normals[lo] + (in_.normals[hi] - in_.normals[lo]) * t;
    const float len = glm::length(nrm);
    nrm = len > 1e-20f ? nrm / len : in_.normals[lo];
    front_.normals.push_back(nrm);
    back_.normals.push_back(nrm);
  }
  if (hasUvs_) {
    const glm::vec2 uv = in_.uvs[lo] + (in_.uvs[hi] - in_.uvs[lo]) * t;
    front_.uvs.push_back(uv);
    back_.uvs.push_back(uv);
  }
  if (hasColors_) {
    const glm::vec4 color = in_.colors[lo] + (in_.colors[hi] - in_.colors[lo]) * t;
    front_.colors.push_back(color);
    back_.colors.push_back(color);
  }
  ws_.cuts.push_back(cut);
  return cut;
}

// A triangle with vertices on both sides: walk its edges, keep corners per side, insert the
// cut points, fan the (3 or 4 corner) polygons, and record the front part's edge in the plane.
void Cutter::SplitCrossing(const uint32_t (&tri)[3], uint32_t*& frontOut, uint32_t*& backOut) {
  uint32_t fv[4], fnode[4], bv[4];
  int fn = 0, bn = 0;
  for (int k = 0; k < 3; ++k) {
    const uint32_t v = tri[k], w = tri[(k + 1) % 3];
    const int sv = ws_.side[v], sw = ws_.side[w];
    if (sv >= 0) {
      fv[fn] = FrontVertex(v);
      fnode[fn++] = sv == 0 ? PlaneNode(v) : kNoIndex;
    }
    if (sv <= 0) bv[bn++] = BackVertex(v);
    if (sv * sw < 0) {
      const detail::CutVertex cut = Cut(v, w);
      fv[fn] = cut.front;
      fnode[fn++] = cut.node;
      bv[bn++] = cut.back;
    }
  }
  for (int k = 1; k + 1 < fn; ++k) {
    frontOut[0] = fv[0];
    frontOut[1] = fv[k];
    frontOut[2] = fv[k + 1];
    frontOut += 3;
  }
  for (int k = 1; k + 1 < bn; ++k) {
    backOut[0] = bv[0];
    backOut[1] = bv[k];
    backOut[2] = bv[k + 1];
    backOut += 3;
  }
  for (int k = 0; k < fn; ++k) {
    const int next = (k + 1) % fn;
    if (fnode[k] != kNoIndex && fnode[next] != kNoIndex) {
      AddChain(fnode[k], fnode[next]);
      break;
    }
  }
}

bool Cutter::SplitTriangles() {
  const size_t vertexCount = in_.positions.size();
  const int8_t* side = ws_.side.data();
  const uint32_t* frontIndex = ws_.frontIndex.data();
  const uint32_t* backIndex = ws_.backIndex.data();
  size_t frontCount = 0, backCount = 0;
  for (size_t s = 0; s < in_.submeshes.size(); ++s) {
    const std::vector<uint32_t>& tris = in_.submeshes[s];
    if (tris.size() % 3 != 0) {
      Log::Error("SliceMesh: submesh " + std::to_string(s) + " index count is not a multiple of 3");
      return false;
    }
    // A split triangle leaves at most two triangles on a side.
    const size_t capacity = 2 * tris.size() + 6;
    if (ws_.frontTris.size() < capacity) ws_.frontTris.resize(capacity);
    if (ws_.backTris.size() < capacity) ws_.backTris.resize(capacity);
    uint32_t* const frontBegin = ws_.frontTris.data();
    uint32_t* const backBegin = ws_.backTris.data();
    uint32_t* fo = frontBegin;
    uint32_t* bo = backBegin;
    for (size_t i = 0; i < tris.size(); i += 3) {
      const uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
      if ((a >= vertexCount) | (b >= vertexCount) | (c >= vertexCount)) {
        Log::Error("SliceMesh: submesh " + std::to_string(s) + " has an index out of range");
        return false;
      }
      const int sa = side[a], sb = side[b], sc = side[c];
      if ((sa > 0) & (sb > 0) & (sc > 0)) {
        fo[0] = frontIndex[a];
        fo[1] = frontIndex[b];
        fo[2] = frontIndex[c];
        fo += 3;
        continue;
      }
      if ((sa < 0) & (sb < 0) & (sc < 0)) {
        bo[0] = backIndex[a];
        bo[1] = backIndex[b];
        bo[2] = backIndex[c];
        bo += 3;
        continue;
      }
      // Repeated indices draw nothing: whole ones pass through above, split ones are dropped.
      if (a == b || b == c || a == c) continue;
      const int lo = std::min(sa, std::min(sb, sc));
      const int hi = std::max(sa, std::max(sb, sc));
      if (lo >= 0 && hi > 0) {
        fo[0] = FrontVertex(a);
        fo[1] = FrontVertex(b);
        fo[2] = FrontVertex(c);
        fo += 3;
        // Two corners on the plane: that edge bounds the front piece unless a neighbour cancels it.
        if (sa == 0 && sb == 0) AddChain(PlaneNode(a), PlaneNode(b));
        if (sb == 0 && sc == 0) AddChain(PlaneNode(b), PlaneNode(c));
        if (sc == 0 && sa == 0) AddChain(PlaneNode(c), PlaneNode(a));
      } else if (hi <= 0 && lo < 0) {
        bo[0] = BackVertex(a);
        bo[1] = BackVertex(b);
        bo[2] = BackVertex(c);
        bo += 3;
      } else if (lo == 0 && hi == 0) {
        // In the plane: it bounds the side its back faces, i.e. a face looking to the front
        // closes the back piece.
        const glm::vec3& pa = in_.positions[a];
        const glm::vec3 faceNormal = glm::cross(in_.positions[b] - pa, in_.positions[c] - pa);
        if (glm::dot(faceNormal, normal_) < 0.0f) {
          fo[0] = FrontVertex(a);
          fo[1] = FrontVertex(b);
          fo[2] = FrontVertex(c);
          fo += 3;
          AddChain(PlaneNode(a), PlaneNode(b));
          AddChain(PlaneNode(b), PlaneNode(c));
          AddChain(PlaneNode(c), PlaneNode(a));
        } else {
          bo[0] = BackVertex(a);
          bo[1] = BackVertex(b);
          bo[2] = BackVertex(c);
          bo += 3;
        }
      } else {
        const uint32_t tri[3] = {a, b, c};
        SplitCrossing(tri, fo, bo);
      }
    }
    front_.submeshes[s].assign(frontBegin, fo);
    back_.submeshes[s].assign(backBegin, bo);
    frontCount += front_.submeshes[s].size();
    backCount += back_.submeshes[s].size();
  }
  // Vertices on both sides but no triangle on one of them (unreferenced vertices).
  return frontCount > 0 && backCount > 0;
}

// Cutting through slivers of earlier caps can leave cut points a float rounding apart; kept
// apart they form folds no weld by position can close. Ends of a cut segment shorter than a
// tenth of the plane tolerance become one node, and every vertex on it takes its position.
void Cutter::MergeCloseNodes() {
  const float limit = 0.1f * epsilon_;
  const float limitSquared = limit * limit;
  std::vector<uint32_t>& parent = ws_.nodeParent;
  bool merged = false;
  for (const detail::ChainEdge& e : ws_.chain) {
    const glm::vec3 d = ws_.nodePosition[e.to] - ws_.nodePosition[e.from];
    if (glm::dot(d, d) > limitSquared) continue;
    if (!merged) {
      parent.resize(ws_.nodePosition.size());
      for (uint32_t i = 0; i < parent.size(); ++i) parent[i] = i;
      merged = true;
    }
    auto find = [&](uint32_t x) {
      while (parent[x] != x) x = parent[x] = parent[parent[x]];
      return x;
    };
    const uint32_t a = find(e.from), b = find(e.to);
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  }
  if (!merged) return;

  for (uint32_t i = 0; i < parent.size(); ++i) {
    parent[i] = parent[parent[i]];  // roots have the smallest index, so one pass flattens
    if (parent[i] != i) {
      ws_.nodePosition[i] = ws_.nodePosition[parent[i]];
      ws_.nodePlanar[i] = ws_.nodePlanar[parent[i]];
    }
  }
  for (detail::CutVertex& cut : ws_.cuts) {
    const uint32_t root = parent[cut.node];
    if (root == cut.node) continue;
    front_.positions[cut.front] = ws_.nodePosition[root];
    back_.positions[cut.back] = ws_.nodePosition[root];
    cut.node = root;
  }
  // Every on-plane vertex at a merged position moves, including seam copies that never
  // became a node themselves.
  for (uint32_t v : ws_.planeVertices) {
    const uint32_t node = ws_.nodeByPoint.Find(detail::PointKey::Of(in_.positions[v]), kNoIndex);
    if (node == kNoIndex || parent[node] == node) continue;
    const uint32_t root = parent[node];
    if (ws_.frontIndex[v] != kNoIndex) front_.positions[ws_.frontIndex[v]] = ws_.nodePosition[root];
    if (ws_.backIndex[v] != kNoIndex) back_.positions[ws_.backIndex[v]] = ws_.nodePosition[root];
    if (ws_.vertexNode[v] != kNoIndex) ws_.vertexNode[v] = root;
  }
  size_t kept = 0;
  for (const detail::ChainEdge& e : ws_.chain) {
    const detail::ChainEdge mapped{parent[e.from], parent[e.to]};
    if (mapped.from != mapped.to) ws_.chain[kept++] = mapped;
  }
  ws_.chain.resize(kept);
}

// Of the unused edges leaving node, the sharpest left turn, which keeps loops that touch at a
// point apart.
uint32_t Cutter::NextEdge(uint32_t node, uint32_t cameFrom) const {
  const uint32_t begin = ws_.outStart[node], end = ws_.outStart[node + 1];
  uint32_t best = kNoIndex;
  if (end - begin == 1) {
    const uint32_t e = ws_.outEdges[begin];
    return ws_.edgeDone[e] ? kNoIndex : e;
  }
  double bestTurn = -std::numeric_limits<double>::infinity();
  const glm::dvec2 incoming = ws_.nodePlanar[node] - ws_.nodePlanar[cameFrom];
  for (uint32_t k = begin; k < end; ++k) {
    const uint32_t e = ws_.outEdges[k];
    if (ws_.edgeDone[e]) continue;
    const glm::dvec2 outgoing = ws_.nodePlanar[ws_.chain[e].to] - ws_.nodePlanar[node];
    const double turn = std::atan2(Cross2(incoming, outgoing), glm::dot(incoming, outgoing));
    if (best == kNoIndex || turn > bestTurn) {
      best = e;
      bestTurn = turn;
    }
  }
  return best;
}

void Cutter::BuildLoops() {
  const uint32_t nodeCount = static_cast<uint32_t>(ws_.nodePosition.size());
  const uint32_t edgeCount = static_cast<uint32_t>(ws_.chain.size());
  ws_.loopPoints.clear();
  ws_.loopStarts.clear();
  if (edgeCount == 0) {
    ws_.loopStarts.push_back(0);
    return;
  }
  ws_.outStart.assign(nodeCount + 1, 0);
  for (const detail::ChainEdge& e : ws_.chain) ++ws_.outStart[e.from + 1];
  for (uint32_t i = 0; i < nodeCount; ++i) ws_.outStart[i + 1] += ws_.outStart[i];
  ws_.outEdges.resize(edgeCount);
  // Fill with a running cursor per node: reuse loopStarts as scratch for it.
  ws_.loopStarts.assign(ws_.outStart.begin(), ws_.outStart.end() - 1);
  for (uint32_t e = 0; e < edgeCount; ++e) ws_.outEdges[ws_.loopStarts[ws_.chain[e].from]++] = e;
  ws_.loopStarts.clear();
  ws_.edgeDone.assign(edgeCount, 0);

  // Edges shared by two front triangles (the plane touches a ridge) come in opposite pairs.
  for (uint32_t e = 0; e < edgeCount; ++e) {
    if (ws_.edgeDone[e]) continue;
    const detail::ChainEdge edge = ws_.chain[e];
    for (uint32_t k = ws_.outStart[edge.to]; k < ws_.outStart[edge.to + 1]; ++k) {
      const uint32_t f = ws_.outEdges[k];
      if (!ws_.edgeDone[f] && ws_.chain[f].to == edge.from) {
        ws_.edgeDone[e] = 1;
        ws_.edgeDone[f] = 1;
        break;
      }
    }
  }

  // Walk unused edges; whenever the walk comes back to a node already on its path, the part
  // since then is a closed loop and is peeled off, so every loop visits a node once.
  std::vector<uint32_t>& path = ws_.walkPath;
  ws_.nodeSlot.assign(nodeCount, kNoIndex);
  for (uint32_t first = 0; first < edgeCount; ++first) {
    if (ws_.edgeDone[first]) continue;
    path.clear();
    path.push_back(ws_.chain[first].from);
    ws_.nodeSlot[path[0]] = 0;
    uint32_t e = first;
    while (e != kNoIndex) {
      ws_.edgeDone[e] = 1;
      const uint32_t to = ws_.chain[e].to;
      const uint32_t slot = ws_.nodeSlot[to];
      if (slot == kNoIndex) {
        ws_.nodeSlot[to] = static_cast<uint32_t>(path.size());
        path.push_back(to);
      } else {
        if (path.size() - slot >= 3) {
          ws_.loopStarts.push_back(static_cast<uint32_t>(ws_.loopPoints.size()));
          ws_.loopPoints.insert(ws_.loopPoints.end(), path.begin() + slot, path.end());
        }
        for (size_t i = slot + 1; i < path.size(); ++i) ws_.nodeSlot[path[i]] = kNoIndex;
        path.resize(slot + 1);
      }
      e = NextEdge(to, ws_.chain[e].from);
    }
    if (path.size() > 1) ++ws_.stats.openChains;
    for (uint32_t node : path) ws_.nodeSlot[node] = kNoIndex;
  }
  ws_.loopStarts.push_back(static_cast<uint32_t>(ws_.loopPoints.size()));
}

void Cutter::TriangulateLoops() {
  using detail::LoopKind;
  ws_.capTriangles.clear();
  const size_t loopCount = ws_.loopStarts.size() - 1;
  if (loopCount == 0) return;
  const std::vector<glm::dvec2>& planar = ws_.nodePlanar;
  ws_.loopArea.resize(loopCount);
  ws_.loopKind.resize(loopCount);
  ws_.holeOwner.assign(loopCount, kNoIndex);
  uint32_t outerCount = 0, holeCount = 0;
  for (size_t l = 0; l < loopCount; ++l) {
    const uint32_t* loop = ws_.loopPoints.data() + ws_.loopStarts[l];
    const size_t count = ws_.loopStarts[l + 1] - ws_.loopStarts[l];
    const glm::dvec2 base = planar[loop[0]];
    double twiceArea = 0.0;
    for (size_t i = 1; i + 1 < count; ++i) twiceArea += Cross2(planar[loop[i]] - base, planar[loop[i + 1]] - base);
    ws_.loopArea[l] = 0.5 * twiceArea;
    const LoopKind kind = twiceArea >= 0.0 ? LoopKind::Outer : LoopKind::Hole;
    ws_.loopKind[l] = static_cast<uint8_t>(kind);
    if (kind == LoopKind::Outer) {
      ++outerCount;
    } else if (kind == LoopKind::Hole) {
      ++holeCount;
    }
  }
  ws_.stats.capLoops = static_cast<int>(outerCount);
  ws_.stats.capHoles = static_cast<int>(holeCount);

  // A hole belongs to the smallest outer loop around it.
  for (size_t l = 0; l < loopCount; ++l) {
    if (ws_.loopKind[l] != static_cast<uint8_t>(LoopKind::Hole)) continue;
    // Mid-edge rather than a corner, which may be shared with the outer loop it touches.
    const glm::dvec2 probe =
        0.5 * (planar[ws_.loopPoints[ws_.loopStarts[l]]] + planar[ws_.loopPoints[ws_.loopStarts[l] + 1]]);
    double bestArea = std::numeric_limits<double>::infinity();
    for (size_t o = 0; o < loopCount; ++o) {
      if (ws_.loopKind[o] != static_cast<uint8_t>(LoopKind::Outer) || ws_.loopArea[o] >= bestArea) continue;
      const uint32_t* loop = ws_.loopPoints.data() + ws_.loopStarts[o];
      if (LoopContains(planar, loop, ws_.loopStarts[o + 1] - ws_.loopStarts[o], probe)) {
        bestArea = ws_.loopArea[o];
        ws_.holeOwner[l] = static_cast<uint32_t>(o);
      }
    }
    if (ws_.holeOwner[l] == kNoIndex) {
      // Inside nothing: a sliver whose orientation is noise, capped on its own.
      ++ws_.stats.droppedHoles;
      ws_.loopKind[l] = static_cast<uint8_t>(LoopKind::Outer);
    }
  }

  // Each outer loop with its holes (and each stray hole alone). Rings touching at a node
  // (a hole touching its outer loop or another hole) are spliced together there, the ring
  // then passing that node twice; the holes left apart are bridged by the triangulator.
  std::vector<std::vector<uint32_t>>& rings = ws_.rings;
  std::vector<uint32_t>& owner = ws_.nodeSlot;  // ring holding the node; all kNoIndex after BuildLoops
  auto splice = [&](uint32_t into, const uint32_t* other, uint32_t count, uint32_t sharedInOther) {
    std::vector<uint32_t>& target = rings[into];
    const uint32_t node = other[sharedInOther];
    const size_t at = static_cast<size_t>(std::find(target.begin(), target.end(), node) - target.begin()) + 1;
    std::vector<uint32_t>& inserted = ws_.walkPath;
    inserted.clear();
    for (uint32_t k = 1; k <= count; ++k) inserted.push_back(other[(sharedInOther + k) % count]);
    target.insert(target.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
    for (uint32_t n : inserted) owner[n] = into;
  };
  for (size_t o = 0; o < loopCount; ++o) {
    if (ws_.loopKind[o] == static_cast<uint8_t>(LoopKind::Hole)) continue;
    size_t ringCount = 1;
    if (rings.empty()) rings.emplace_back();
    rings[0].assign(ws_.loopPoints.begin() + ws_.loopStarts[o], ws_.loopPoints.begin() + ws_.loopStarts[o + 1]);
    for (uint32_t n : rings[0]) owner[n] = 0;
    for (size_t h = 0; h < loopCount; ++h) {
      if (ws_.holeOwner[h] != o) continue;
      const uint32_t* hole = ws_.loopPoints.data() + ws_.loopStarts[h];
      const uint32_t count = ws_.loopStarts[h + 1] - ws_.loopStarts[h];
      // Rings this hole touches, with one shared corner each, before anything is spliced.
      uint32_t touched[4], corner[4], touchCount = 0;
      for (uint32_t k = 0; k < count; ++k) {
        const uint32_t r = owner[hole[k]];
        if (r == kNoIndex || std::find(touched, touched + touchCount, r) != touched + touchCount) continue;
        if (touchCount == 4) break;
        touched[touchCount] = r;
        corner[touchCount++] = k;
      }
      uint32_t into = kNoIndex;
      if (touchCount > 0) {
        // Into the lowest ring (the outer one when touched), then the other touched rings join
        // in at their shared corners.
        const uint32_t first = static_cast<uint32_t>(std::min_element(touched, touched + touchCount) - touched);
        into = touched[first];
        splice(into, hole, count, corner[first]);
        for (uint32_t t = 0; t < touchCount; ++t) {
          if (t == first) continue;
          std::vector<uint32_t>& gone = rings[touched[t]];
          const uint32_t at =
              static_cast<uint32_t>(std::find(gone.begin(), gone.end(), hole[corner[t]]) - gone.begin());
          ws_.splicedRing.assign(gone.begin(), gone.end());
          gone.clear();
          splice(into, ws_.splicedRing.data(), static_cast<uint32_t>(ws_.splicedRing.size()), at);
        }
      }
      if (into == kNoIndex) {
        if (rings.size() <= ringCount) rings.emplace_back();
        rings[ringCount].assign(hole, hole + count);
        for (uint32_t k = 0; k < count; ++k) owner[hole[k]] = static_cast<uint32_t>(ringCount);
        ++ringCount;
      }
    }
    ws_.ringPoints.clear();
    ws_.ringStarts.clear();
    for (size_t r = 0; r < ringCount; ++r) {
      for (uint32_t n : rings[r]) owner[n] = kNoIndex;
      if (rings[r].empty()) continue;
      ws_.ringStarts.push_back(static_cast<uint32_t>(ws_.ringPoints.size()));
      ws_.ringPoints.insert(ws_.ringPoints.end(), rings[r].begin(), rings[r].end());
    }
    ws_.stats.droppedHoles += ws_.triangulator.Triangulate(planar, ws_.ringPoints, ws_.ringStarts, ws_.capTriangles);
  }
}

void Cutter::EmitCap(const SliceCap& cap) {
  const std::vector<uint32_t>& tris = ws_.capTriangles;
  ws_.stats.capTriangles = static_cast<int>(tris.size() / 3);
  if (tris.empty()) return;
  glm::dvec2 lo(std::numeric_limits<double>::infinity()), hi(-std::numeric_limits<double>::infinity());
  for (uint32_t node : tris) {
    lo = glm::min(lo, ws_.nodePlanar[node]);
    hi = glm::max(hi, ws_.nodePlanar[node]);
  }
  const glm::dvec2 center = (lo + hi) * 0.5;
  const double extent = std::max(hi.x - lo.x, hi.y - lo.y);
  const double scale = extent > 0.0 ? 1.0 / extent : 0.0;
  const glm::dvec2 uvMin(cap.uvMin), uvSize(glm::dvec2(cap.uvMax) - glm::dvec2(cap.uvMin));

  auto capVertex = [&](MeshData& piece, std::vector<uint32_t>& slot, uint32_t node, const glm::vec3& normal) {
    uint32_t& index = slot[node];
    if (index != kNoIndex) return index;
    index = static_cast<uint32_t>(piece.positions.size());
    piece.positions.push_back(ws_.nodePosition[node]);
    if (hasNormals_) piece.normals.push_back(normal);
    if (hasUvs_) {
      const glm::dvec2 t = (ws_.nodePlanar[node] - center) * scale + 0.5;
      piece.uvs.push_back(glm::vec2(uvMin + t * uvSize));
    }
    if (hasColors_) piece.colors.push_back(glm::vec4(1.0f));
    return index;
  };

  std::vector<uint32_t>& frontCap = front_.submeshes.back();
  std::vector<uint32_t>& backCap = back_.submeshes.back();
  frontCap.reserve(tris.size());
  backCap.reserve(tris.size());
  for (size_t i = 0; i < tris.size(); i += 3) {
    const uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
    backCap.push_back(capVertex(back_, ws_.nodeBackCap, a, normal_));
    backCap.push_back(capVertex(back_, ws_.nodeBackCap, b, normal_));
    backCap.push_back(capVertex(back_, ws_.nodeBackCap, c, normal_));
    frontCap.push_back(capVertex(front_, ws_.nodeFrontCap, a, -normal_));
    frontCap.push_back(capVertex(front_, ws_.nodeFrontCap, c, -normal_));
    frontCap.push_back(capVertex(front_, ws_.nodeFrontCap, b, -normal_));
  }
}

}  // namespace

bool SliceMesh(const MeshData& in, const SlicePlane& plane, const SliceCap& cap, MeshData& front, MeshData& back,
               MeshSlicerScratch* scratch) {
  assert(&front != &in && &back != &in && &front != &back && "SliceMesh: pieces must be distinct from the input");
  std::unique_ptr<MeshSlicerScratch> local;
  if (scratch == nullptr) {
    local = std::make_unique<MeshSlicerScratch>();
    scratch = local.get();
  }
  Cutter cutter(in, scratch->Workspace(), front, back);
  if (cutter.Run(plane, cap)) {
    const SliceStats& stats = scratch->LastStats();
    if (stats.openChains > 0) {
      Log::Warn("SliceMesh: " + std::to_string(stats.openChains) + " open cut chains left uncapped (mesh not closed?)");
    }
    if (stats.droppedHoles > 0) {
      Log::Warn("SliceMesh: " + std::to_string(stats.droppedHoles) + " cut holes outside every outline capped on their own");
    }
    return true;
  }
  front.Clear();
  back.Clear();
  return false;
}

}  // namespace engine
