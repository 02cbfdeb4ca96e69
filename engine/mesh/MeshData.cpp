/*
 * Keeps a mesh's derived data in step with its vertices and triangles, and checks the whole for
 * consistency. RecalculateBounds and RecalculateNormals overwrite bounds and normals from
 * positions and submeshes, so they belong after edits to those arrays. Validate changes nothing:
 * it passes what it finds to a ProblemList and returns the text, which is empty for a valid mesh.
 * It tests the stored bounds, so they must be recalculated before it runs.
 */
#include "engine/mesh/MeshData.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr int kMaxReportedProblems = 8;

bool IsFinite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Collects problem lines, keeping only the first few so a broken big mesh gives a readable text.
class ProblemList {
 public:
  // Counts past the limit too, since Text derives the remainder from it: 10 problems give 8 lines
  // and then "... and 2 more problems".
  void Add(const std::string& line) {
    if (count_++ < kMaxReportedProblems) text_ += line + "\n";
  }
  std::string Text() const {
    if (count_ <= kMaxReportedProblems) return text_;
    return text_ + "... and " + std::to_string(count_ - kMaxReportedProblems) + " more problems\n";
  }

 private:
  std::string text_;
  int count_ = 0;
};

}  // namespace

size_t MeshData::TriangleCount() const {
  size_t count = 0;
  for (const auto& submesh : submeshes) count += submesh.size() / 3;
  return count;
}

void MeshData::Clear() {
  positions.clear();
  normals.clear();
  uvs.clear();
  colors.clear();
  submeshes.clear();
  bounds = Bounds{};
}

void MeshData::RecalculateBounds() {
  if (positions.empty()) {
    bounds = Bounds{};
    return;
  }
  glm::vec3 lo = positions[0];
  glm::vec3 hi = positions[0];
  for (const glm::vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds = Bounds::FromMinMax(lo, hi);
}

void MeshData::RecalculateNormals() {
  normals.assign(positions.size(), glm::vec3(0.0f));
  const size_t vertexCount = positions.size();
  for (const auto& submesh : submeshes) {
    // An incomplete last triple is ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < submesh.size(); i += 3) {
      const uint32_t a = submesh[i], b = submesh[i + 1], c = submesh[i + 2];
      // Skipping bad indices keeps this usable on a mesh that Validate has not seen, without
      // reading past positions.
      if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
      // The unnormalised cross product weights each face by its area.
      const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (glm::vec3& n : normals) {
    // Opposed faces can cancel to a zero sum and huge ones can overflow; dividing by such a length
    // would not give a unit vector, hence the fallback.
    const float len = glm::length(n);
    n = (len > 0.0f && std::isfinite(len)) ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
}

std::string MeshData::Validate() const {
  ProblemList problems;
  const size_t n = positions.size();
  auto checkSize = [&](const char* name, size_t size) {
    if (size != 0 && size != n) {
      problems.Add(std::string(name) + ": " + std::to_string(size) + " entries for " + std::to_string(n) +
                   " positions");
    }
  };
  checkSize("normals", normals.size());
  checkSize("uvs", uvs.size());
  checkSize("colors", colors.size());

  for (size_t i = 0; i < n; ++i) {
    if (!IsFinite(positions[i])) problems.Add("position " + std::to_string(i) + " is not finite");
  }
  // Only a full-size array is scanned; a wrong size was already reported by checkSize, and a
  // shorter array would be read past its end.
  if (normals.size() == n) {
    for (size_t i = 0; i < n; ++i) {
      if (!IsFinite(normals[i])) problems.Add("normal " + std::to_string(i) + " is not finite");
    }
  }
  if (uvs.size() == n) {
    for (size_t i = 0; i < n; ++i) {
      if (!std::isfinite(uvs[i].x) || !std::isfinite(uvs[i].y)) {
        problems.Add("uv " + std::to_string(i) + " is not finite");
      }
    }
  }

  for (size_t s = 0; s < submeshes.size(); ++s) {
    const auto& submesh = submeshes[s];
    if (submesh.size() % 3 != 0) {
      problems.Add("submesh " + std::to_string(s) + ": " + std::to_string(submesh.size()) +
                   " indices, not a multiple of 3");
    }
    for (size_t i = 0; i < submesh.size(); ++i) {
      if (submesh[i] >= n) {
        problems.Add("submesh " + std::to_string(s) + ": index " + std::to_string(i) + " = " +
                     std::to_string(submesh[i]) + " is out of range (" + std::to_string(n) + " vertices)");
      }
    }
  }

  if (n > 0) {
    // Relative slack so float rounding of center/size never reads as stale bounds.
    const glm::vec3 e = bounds.Extents();
    // The slack grows with the largest half size or center coordinate, at least 1: a center at x =
    // 100 with a size of 2 gives 1e-5 * 100 = 0.001 local units.
    const float tolerance =
        1e-5f * std::max({e.x, e.y, e.z, std::fabs(bounds.center.x), std::fabs(bounds.center.y),
                          std::fabs(bounds.center.z), 1.0f});
    size_t outside = 0;
    for (const glm::vec3& p : positions) {
      // Non-finite positions were reported above; NaN would fail Contains and be counted a second
      // time.
      if (IsFinite(p) && !bounds.Contains(p, tolerance)) ++outside;
    }
    if (outside > 0) {
      problems.Add("bounds do not contain " + std::to_string(outside) + " positions (stale bounds?)");
    }
  }
  return problems.Text();
}

}  // namespace engine
