#pragma once
// [SECTION] PomelixItemRotate: a pick-up that spins in place.

#include <tuple>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// Turns by RotateSpeed * frame time around its own axes.
class PomelixItemRotate : public engine::Component {
 public:
  static constexpr engine::ComponentTraits Traits{.motion = engine::Motion::InPlace};
  glm::vec3 RotateSpeed{0, 40, 0};  // degrees per second

  void Update() override;

  static constexpr auto Fields = std::tuple{engine::Field("RotateSpeed", &PomelixItemRotate::RotateSpeed)};
};

}  // namespace Pomelix
