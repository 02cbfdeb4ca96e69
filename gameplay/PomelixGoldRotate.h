#pragma once
// [SECTION] PomelixGoldRotate: a diamond that spins and, while a magnet is active, flies to the body.

#include <tuple>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// While the magnet is on, a diamond closer than distance (z) to the body's centre is caught:
/// each frame it closes 1/count of the gap, count going 8, 7, ... 1, until its trigger is met.
class PomelixGoldRotate : public engine::Component {
 public:
  static constexpr engine::ComponentTraits Traits{.motion = engine::Motion::InPlace};
  float distance = 3;                  // pull range along z, units
  bool collected = false;              // being pulled
  glm::vec3 RotateSpeed{0, 40, 0};     // degrees per second around its own axes
  int count = 8;                       // divisor of the next pull step

  void Update() override;

  static constexpr auto Fields =
      std::tuple{engine::Field("distance", &PomelixGoldRotate::distance), engine::Field("collected", &PomelixGoldRotate::collected),
                 engine::Field("RotateSpeed", &PomelixGoldRotate::RotateSpeed), engine::Field("count", &PomelixGoldRotate::count)};
};

}  // namespace Pomelix
