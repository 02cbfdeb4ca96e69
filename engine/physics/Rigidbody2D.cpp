/*
 * AddForce sums mass-scaled forces and impulses between steps; Integrate turns both sums into
 * velocity and position and clears them, while enabling and disabling add and remove the body from
 * the physics system.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

float Rigidbody2D::InverseMass() {
  // Zero, negative, NaN and infinite masses all fail this test and count as 1, logged once per
  // component.
  if (mass > 0 && std::isfinite(mass)) return 1.0f / mass;
  if (!warnedMass_) {
    Log::Error("Rigidbody2D on " + sceneObject().Path() + ": mass " + FormatFloat(mass) + " is not above 0; using 1");
    warnedMass_ = true;
  }
  return 1.0f;
}

void Rigidbody2D::AddForce(const glm::vec2& force, ForceMode2D mode) {
  if (isKinematic) return;
  if (mode == ForceMode2D::Force) {
    acceleration_ += force * InverseMass();
  } else {
    velocityChange_ += force * InverseMass();
  }
}

void Rigidbody2D::Integrate(float dt, const glm::vec2& gravity) {
  if (isKinematic) {
    acceleration_ = velocityChange_ = glm::vec2(0.0f);
    return;
  }
  // Impulses are not scaled by dt: with mass 2 and dt 0.02, a Force of 10 adds 0.1 units/s, an
  // Impulse of 10 adds 5.
  velocity += velocityChange_ + (acceleration_ + gravity * gravityScale) * dt;
  acceleration_ = velocityChange_ = glm::vec2(0.0f);
  if (velocity != glm::vec2(0.0f)) transform().SetPosition(transform().position() + glm::vec3(velocity * dt, 0.0f));
}

void Rigidbody2D::OnEnable() { PhysicsSystem::Instance().AddBody(*this); }

void Rigidbody2D::OnDisable() {
  if (PhysicsSystem* physics = PhysicsSystem::Find()) physics->RemoveBody(*this);
}

}  // namespace engine
