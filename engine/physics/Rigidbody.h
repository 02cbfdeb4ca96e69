#pragma once
// [SECTION] Rigidbody: a body its colliders move with; kinematic or integrated by the physics step.

#include <tuple>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace engine {

/// How AddForce reads its vector.
enum class ForceMode {
  Force,           // newtons: continuous, divided by mass, applied over the next step
  Acceleration,    // units/s²: continuous, mass ignored, applied over the next step
  Impulse,         // newton-seconds: instant change of velocity by force / mass
  VelocityChange,  // units/s: instant change of velocity, mass ignored
};

/// Colliders on this object and its children belong to this body. A kinematic body is moved
/// only by code, through its transform; any other body is moved by the physics step from its
/// velocity, gravity and forces (no collision response). Counts while enabled.
class Rigidbody final : public Component {
 public:
  float mass = 1.0f;          // kg, must be above 0 (a bad value is logged and read as 1)
  bool useGravity = true;     // pulled by PhysicsSystem::gravity when not kinematic
  bool isKinematic = false;   // moved only by code; forces and gravity are ignored
  glm::vec3 velocity{0.0f};   // units/s, world space; ignored while kinematic

  /// Adds a force for the next step (Force, Acceleration) or changes the velocity at the next
  /// step (Impulse, VelocityChange). Ignored by kinematic bodies.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

  /// One step of semi-implicit Euler: velocity from gravity and the forces added since the last
  /// step, then position from velocity. Called by the physics system.
  void Integrate(float dt, const glm::vec3& gravity);

  /// Enabling makes this body count for its colliders; disabling leaves them static from the
  /// next step (their pairs with static colliders then end).
  void OnEnable() override;
  void OnDisable() override;

  static constexpr auto Fields = std::tuple{Field("mass", &Rigidbody::mass), Field("useGravity", &Rigidbody::useGravity),
                                            Field("isKinematic", &Rigidbody::isKinematic),
                                            Field("velocity", &Rigidbody::velocity)};

 private:
  float InverseMass();

  glm::vec3 acceleration_{0.0f};  // units/s² from Force and Acceleration since the last step
  glm::vec3 velocityChange_{0.0f};  // units/s from Impulse and VelocityChange since the last step
  bool warnedMass_ = false;
};

}  // namespace engine
