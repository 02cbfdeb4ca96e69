#pragma once
// [SECTION] Rigidbody2D: a body its 2D colliders move with, in the xy plane.

#include <tuple>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace engine {

/// How Rigidbody2D::AddForce reads its vector.
enum class ForceMode2D {
  Force,    // newtons: continuous, divided by mass, applied over the next step
  Impulse,  // newton-seconds: instant change of velocity by force / mass
};

/// 2D colliders on this object and its children belong to this body. A kinematic body is
/// moved only by code; any other body is moved in x and y by the physics step from its
/// velocity, gravity (PhysicsSystem::gravity2D times gravityScale) and forces. Counts while enabled.
class Rigidbody2D final : public Component {
 public:
  float mass = 1.0f;          // kg, must be above 0 (a bad value is logged and read as 1)
  float gravityScale = 1.0f;  // factor on PhysicsSystem::gravity2D; 0 floats
  bool isKinematic = false;   // moved only by code; forces and gravity are ignored
  glm::vec2 velocity{0.0f};   // units/s, world x and y; ignored while kinematic

  /// Adds a force for the next step (Force) or changes the velocity at the next step (Impulse).
  /// Ignored by kinematic bodies.
  void AddForce(const glm::vec2& force, ForceMode2D mode = ForceMode2D::Force);

  /// One step of semi-implicit Euler in x and y. Called by the physics system.
  void Integrate(float dt, const glm::vec2& gravity);

  /// Enabling makes this body count for its 2D colliders; disabling leaves them static from
  /// the next step.
  void OnEnable() override;
  void OnDisable() override;

  static constexpr auto Fields = std::tuple{
      Field("mass", &Rigidbody2D::mass), Field("gravityScale", &Rigidbody2D::gravityScale),
      Field("isKinematic", &Rigidbody2D::isKinematic), Field("velocity", &Rigidbody2D::velocity)};

 private:
  float InverseMass();

  glm::vec2 acceleration_{0.0f};    // units/s² from forces since the last step
  glm::vec2 velocityChange_{0.0f};  // units/s from impulses since the last step
  bool warnedMass_ = false;
};

}  // namespace engine
