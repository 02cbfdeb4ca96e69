/*
 * Ties a 3D collider's enabled life to the physics system and finds its body by walking from its
 * own object up through the parents.
 */
#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    for (const auto& c : t->sceneObject().components()) {
      auto* body = dynamic_cast<Rigidbody*>(c.get());
      if (body && body->isActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}

void Collider::OnEnable() { PhysicsSystem::Instance().AddCollider(*this); }

void Collider::OnDisable() {
  // Find, unlike Instance, does not create a system just to leave it.
  if (PhysicsSystem* physics = PhysicsSystem::Find()) physics->RemoveCollider(*this);
}

}  // namespace engine
