/*
 * Enters a 2D collider into the physics system and takes it out again, and searches its object and
 * then each parent for its body.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Rigidbody2D* Collider2D::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    for (const auto& c : t->sceneObject().components()) {
      auto* body = dynamic_cast<Rigidbody2D*>(c.get());
      // A disabled body is passed over, so one further up can still be found.
      if (body && body->isActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}

void Collider2D::OnEnable() { PhysicsSystem::Instance().AddCollider(*this); }

void Collider2D::OnDisable() {
  if (PhysicsSystem* physics = PhysicsSystem::Find()) physics->RemoveCollider(*this);
}

}  // namespace engine
