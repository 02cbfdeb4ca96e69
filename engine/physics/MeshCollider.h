#pragma once
// [SECTION] MeshCollider: the convex hull of a mesh.

#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/templates/Field.h"

namespace engine {

/// The convex hull of a set of points in the object's local space (a mesh's vertex positions),
/// scaled by the object's lossy scale. Margin 0: a gap of any size is a miss. A hull with no
/// points collides with nothing.
class MeshCollider final : public Collider {
 public:
  bool convex = true;  // only convex hulls are supported; false is logged and read as true

  /// Replaces the hull by the convex hull of points (local units); takes effect at the next step.
  void SetHullPoints(std::span<const glm::vec3> points);
  /// Corners of the current hull in local units (interior and repeated points removed).
  const std::vector<glm::vec3>& hullPoints() const { return hull_; }

  /// The tight world-space box around the hull at the object's current transform.
  Bounds bounds() const override;

  /// Logs and corrects a non-convex setting.
  void OnCreate() override;

  static constexpr auto Fields =
      std::tuple{Field("isTrigger", &MeshCollider::isTrigger), Field("convex", &MeshCollider::convex)};

 protected:
  void SyncShape(detail::ShapeSlot& slot) override;

 private:
  std::vector<glm::vec3> hull_;  // local units
  uint64_t hullVersion_ = 1;     // bumped whenever hull_ changes
  bool warnedEmpty_ = false;
};

}  // namespace engine
