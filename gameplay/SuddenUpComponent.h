#pragma once
// [SECTION] SuddenUpComponent: an obstacle waiting below the ground that pops up near the body.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// Starts just below the ground; once the body is closer than distance in z it rises to toY
/// in 0.2 s and stays up.
class SuddenUpComponent : public engine::Component {
 public:
  static constexpr engine::ComponentTraits Traits{.motion = engine::Motion::Sweeps};
  float distance = 0;  // units along z
  bool uped = false;   // has risen
  float toY = 0;       // world y when up: half its box height, 0.2 for a bottom obstacle

  void OnStart() override;
  void Update() override;

  static constexpr auto Fields = std::tuple{engine::Field("distance", &SuddenUpComponent::distance),
                                            engine::Field("uped", &SuddenUpComponent::uped)};
};

}  // namespace Pomelix
