#pragma once
// [SECTION] Collider: base of the 3D colliders (BoxCollider, MeshCollider).

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/mesh/Bounds.h"

namespace engine {

namespace detail {
struct ShapeSlot;
}

class Rigidbody;

/// A shape that takes part in contacts while it is enabled on an active object. It follows its
/// object's world position, rotation and lossy scale at every fixed step and belongs to the
/// Rigidbody on its object or the nearest ancestor. A pair reports once, when its overlap
/// begins, and only if at least one side belongs to a Rigidbody (see PhysicsSystem).
class Collider : public Component {
 public:
  bool isTrigger = false;  // pairs with a trigger report OnTriggerEnter instead of OnCollisionEnter

  /// World-space box around the collider at its object's current transform.
  virtual Bounds bounds() const = 0;
  /// The enabled Rigidbody on this object or on the nearest ancestor that has one, or nullptr.
  Rigidbody* attachedRigidbody() const;

  /// Enabling joins the physics system; disabling, deactivating or destroying leaves it and
  /// ends every pair of this collider (a later overlap is a new pair and reports again).
  void OnEnable() final;
  void OnDisable() final;

 protected:
  friend class PhysicsSystem;
  /// Builds or refreshes the Bullet shape (margin 0) and its world pose from this collider's
  /// fields and transform. Called by the physics system at every step.
  virtual void SyncShape(detail::ShapeSlot& slot) = 0;

 private:
  uint32_t slot_ = UINT32_MAX;  // entry in the physics system's 3D contact world
};

}  // namespace engine
