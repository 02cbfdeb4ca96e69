#pragma once
// [SECTION] Collider2D: base of the 2D colliders, which live in the world's xy plane.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/mesh/Bounds.h"

namespace engine {

namespace detail {
struct ShapeSlot;
}

class Rigidbody2D;

/// A shape in the xy plane (z and the rotation about x and y are ignored). 2D colliders meet
/// only other 2D colliders. A non-trigger pair reports OnCollisionEnter2D once, when its
/// overlap begins, if at least one side belongs to a Rigidbody2D; trigger pairs report nothing.
class Collider2D : public Component {
 public:
  bool isTrigger = false;  // a trigger overlaps without reporting collisions

  /// World-space box around the collider (z center at the object's z, z size 0).
  virtual Bounds bounds() const = 0;
  /// The enabled Rigidbody2D on this object or on the nearest ancestor that has one, or nullptr.
  Rigidbody2D* attachedRigidbody() const;

  /// Enabling joins the physics system; disabling, deactivating or destroying leaves it and
  /// ends every pair of this collider.
  void OnEnable() final;
  void OnDisable() final;

 protected:
  friend class PhysicsSystem;
  /// Builds or refreshes the Bullet shape (a slab one unit thick around z = 0, margin 0) and its
  /// pose from this collider's fields and transform. Called by the physics system at every step.
  virtual void SyncShape(detail::ShapeSlot& slot) = 0;

 private:
  uint32_t slot_ = UINT32_MAX;  // entry in the physics system's 2D contact world
};

}  // namespace engine
