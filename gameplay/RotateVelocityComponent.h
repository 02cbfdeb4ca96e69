#pragma once
// [SECTION] RotateVelocityComponent: turns around a given own axis by a fixed angle every frame.

#include <tuple>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// rotateSpeed degrees per frame around rotateAxis (own space); a zero axis does not turn.
class RotateVelocityComponent : public engine::Component {
 public:
  static constexpr engine::ComponentTraits Traits{.motion = engine::Motion::Sweeps};
  glm::vec3 rotateAxis{0.0f};
  float rotateSpeed = 0;  // degrees per frame

  void Update() override;

  static constexpr auto Fields = std::tuple{engine::Field("rotateAxis", &RotateVelocityComponent::rotateAxis),
                                            engine::Field("rotateSpeed", &RotateVelocityComponent::rotateSpeed)};
};

}  // namespace Pomelix
