#pragma once
// [SECTION] GoldRotate: a decoration spinning at a fixed rate in degrees per second.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// Turns by RotateSpeed * frame time around its own x, y and z.
class GoldRotate : public engine::Component {
 public:
  static constexpr engine::ComponentTraits Traits{.motion = engine::Motion::InPlace};
  static inline glm::vec3 RotateSpeed{0, 0, 40};  // degrees per second

  void Update() override;
};

}  // namespace Pomelix
