#pragma once
// [SECTION] PomelixCameraFlow: keeps the game camera behind the body, following its z only.

#include <tuple>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"

namespace engine {
class SceneObject;
}

namespace Pomelix {

/// While flowed: position = (start x, start y, target z - offset z). The offset is measured by
/// StartFlow only; assigning a new target keeps the old offset.
class PomelixCameraFlow : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;  // object followed; none stands still
  glm::vec3 offset{0.0f};                   // target position - own position, at StartFlow
  bool flowed = false;                      // following is on
  glm::vec3 startPosition{0.0f};            // own world position at StartFlow

  /// Measures startPosition and offset now and turns following on (warns and stays off
  /// without a target).
  void StartFlow();
  /// Turns following off; the object stays where it is.
  void StopFlow() { flowed = false; }
  void LateUpdate() override;

  static constexpr auto Fields = std::tuple{engine::Field("target", &PomelixCameraFlow::target),
                                            engine::Field("offset", &PomelixCameraFlow::offset),
                                            engine::Field("flowed", &PomelixCameraFlow::flowed)};
};

}  // namespace Pomelix
