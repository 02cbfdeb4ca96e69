#pragma once
// [SECTION] BoxCollider: a box in its object's local space.

#include <tuple>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/templates/Field.h"

namespace engine {

/// An oriented box: center and size in the object's local units, scaled by the object's lossy
/// scale and turned by its world rotation.
class BoxCollider final : public Collider {
 public:
  glm::vec3 center{0.0f};  // local units, from the object's origin
  glm::vec3 size{1.0f};    // local units, full edge lengths

  /// The world-space box around the oriented box (tight for any rotation).
  Bounds bounds() const override;

  static constexpr auto Fields = std::tuple{Field("isTrigger", &BoxCollider::isTrigger),
                                            Field("center", &BoxCollider::center), Field("size", &BoxCollider::size)};

 protected:
  void SyncShape(detail::ShapeSlot& slot) override;
};

}  // namespace engine
