#pragma once
// [SECTION] MeshCollider: the convex hull of a mesh.

#include <cstdint>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/templates/Field.h"

namespace engine {

class Mesh;

/// The convex hull of a mesh's vertex positions (or of points given in code), in the object's
/// local space, scaled by the object's lossy scale. Margin 0: a gap of any size is a miss. The
/// hull is rebuilt when the mesh is edited (its version changes) or replaced. A hull with no
/// points collides with nothing.
class MeshCollider final : public Collider {
 public:
  std::shared_ptr<Mesh> sharedMesh;  // taken from the object's MeshFilter when added, if unset
  bool convex = true;                // only convex hulls are supported; false is logged and read as true

  /// Uses the convex hull of points (local units) instead of a mesh: clears sharedMesh. Takes
  /// effect at the next step.
  void SetHullPoints(std::span<const glm::vec3> points);
  /// The distinct points (local units) whose convex hull is the collider: the mesh's vertex
  /// positions with repeats removed.
  const std::vector<glm::vec3>& hullPoints() const;

  /// The tight world-space box around the hull at the object's current transform.
  Bounds bounds() const override;

  /// Takes the MeshFilter's mesh when no mesh is set; logs and corrects a non-convex setting.
  void OnCreate() override;

  static constexpr auto Fields = std::tuple{Field("isTrigger", &MeshCollider::isTrigger),
                                            Field("sharedMesh", &MeshCollider::sharedMesh),
                                            Field("convex", &MeshCollider::convex)};

 protected:
  void SyncShape(detail::ShapeSlot& slot) override;

 private:
  void Rebuild(std::span<const glm::vec3> points) const;
  void RefreshFromMesh() const;

  // The hull is a cache of sharedMesh, refreshed on reading.
  mutable std::vector<glm::vec3> hull_;       // local units, distinct, sorted
  mutable uint64_t hullVersion_ = 1;          // bumped whenever hull_ changes
  mutable std::shared_ptr<Mesh> builtFrom_;   // mesh the hull was made from (null: points)
  mutable uint64_t builtFromVersion_ = 0;     // its version then
  mutable bool warnedEmpty_ = false;          // the empty hull was logged
};

}  // namespace engine
