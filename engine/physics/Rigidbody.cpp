/*
 * Collects forces between steps in two sums and turns them into velocity and position once per
 * step: continuous ones are scaled by dt, instant ones are not, and both sums are then cleared.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

float Rigidbody::InverseMass() {
  if (mass > 0 && std::isfinite(mass)) return 1.0f / mass;
  if (!warnedMass_) {
    Log::Error("Rigidbody on " + sceneObject().Path() + ": mass " + FormatFloat(mass) + " is not above 0; using 1");
    warnedMass_ = true;
  }
  return 1.0f;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      acceleration_ += force * InverseMass();
      break;
    case ForceMode::Acceleration:
      acceleration_ += force;
      break;
    case ForceMode::Impulse:
      velocityChange_ += force * InverseMass();
      break;
    case ForceMode::VelocityChange:
      velocityChange_ += force;
      break;
  }
}

void Rigidbody::Integrate(float dt, const glm::vec3& gravity) {
  if (isKinematic) {
    // Forces added before the body became kinematic are dropped, so they cannot act once it is
    // released.
    acceleration_ = velocityChange_ = glm::vec3(0.0f);
    return;
  }
  // From rest with dt = 0.02 and gravity y = -9.81, velocity y becomes -0.1962 and the body moves
  // by -0.003924 in the same step.
  velocity += velocityChange_ + (acceleration_ + (useGravity ? gravity : glm::vec3(0.0f))) * dt;
  acceleration_ = velocityChange_ = glm::vec3(0.0f);
  if (velocity != glm::vec3(0.0f)) transform().SetPosition(transform().position() + velocity * dt);
}

void Rigidbody::OnEnable() { PhysicsSystem::Instance().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (PhysicsSystem* physics = PhysicsSystem::Find()) physics->RemoveBody(*this);
}

}  // namespace engine
