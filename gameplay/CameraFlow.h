#pragma once
// [SECTION] CameraFlow: keeps an object at a fixed offset from its target on all three axes.

#include <tuple>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"

namespace engine {
class SceneObject;
}

namespace Pomelix {

/// While flowed: position = target position - offset.
class CameraFlow : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;  // object followed; none stands still
  glm::vec3 offset{0.0f};                   // target position - own position, at StartFlow
  bool flowed = false;                      // following is on

  /// Measures the offset now and turns following on (warns and stays off without a target).
  void StartFlow();
  /// Turns following off; the object stays where it is.
  void StopFlow() { flowed = false; }
  void LateUpdate() override;

  static constexpr auto Fields = std::tuple{engine::Field("target", &CameraFlow::target),
                                            engine::Field("offset", &CameraFlow::offset),
                                            engine::Field("flowed", &CameraFlow::flowed)};
};

}  // namespace Pomelix
