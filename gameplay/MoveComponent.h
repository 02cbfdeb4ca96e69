#pragma once
// [SECTION] MoveComponent: a block sliding from side to side along its own x axis.

#include <tuple>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// Turns around once past startPositon.x + moveRightX or startPositon.x - moveLeftX, so it
/// overshoots each end by at most one frame's step.
class MoveComponent : public engine::Component {
 public:
  static constexpr engine::ComponentTraits Traits{.motion = engine::Motion::Sweeps};
  float moveSpeedX = 0;            // units per second; its sign is the current direction
  float moveLeftX = 0;             // units left of the start
  float moveRightX = 0;            // units right of the start
  glm::vec3 startPositon{0.0f};    // world position when first activated

  /// One frame of the rule on a given x and speed: returns the new x and updates speed.
  static float Step(float x, float& speed, float startX, float left, float right, float dt);

  void OnStart() override;
  void Update() override;

  static constexpr auto Fields =
      std::tuple{engine::Field("moveSpeedX", &MoveComponent::moveSpeedX), engine::Field("moveLeftX", &MoveComponent::moveLeftX),
                 engine::Field("moveRightX", &MoveComponent::moveRightX)};
};

}  // namespace Pomelix
