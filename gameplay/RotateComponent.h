#pragma once
// [SECTION] RotateComponent: turns around its own down axis by a fixed angle every frame.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// rotateSpeed degrees per frame (not per second) around (0, -1, 0) in its own space.
class RotateComponent : public engine::Component {
 public:
  static constexpr engine::ComponentTraits Traits{.motion = engine::Motion::Sweeps};
  float rotateSpeed = 0;  // degrees per frame

  void Update() override;

  static constexpr auto Fields = std::tuple{engine::Field("rotateSpeed", &RotateComponent::rotateSpeed)};
};

}  // namespace Pomelix
