#pragma once
// [SECTION] HammerComponent: a hammer that slams down around z and rises again, for ever.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"
#include "engine/tween/Tween.h"

namespace Pomelix {

/// One cycle: wait, slam to 90 degrees (InQuad), rebound to 80 and land again, rest 0.2 s, rise
/// to 0 (OutQuad); then the next cycle. Negative angles when isLeft.
class HammerComponent : public engine::Component {
 public:
  static constexpr engine::ComponentTraits Traits{.motion = engine::Motion::Sweeps};
  bool isLeft = false;
  float fallSpeed = 1;    // slam speed factor
  float upSpeed = 1;      // rise speed factor
  float waitTime = 0.6f;  // seconds before each slam

  /// Builds the cycle's tween sequence on the world rotation; it starts the next cycle at its end.
  void StartRotate();
  /// Seconds of one cycle: waitTime + 0.6 / fallSpeed + 0.2 + 0.3 / upSpeed.
  float CycleSeconds() const;
  /// Rotation about z (degrees) that the cycle gives at a game time (Time::time()), for planners
  /// that look ahead; 0 before the first cycle has started.
  float AngleAt(double time) const;

  void OnStart() override;
  void OnDestroy() override;

  static constexpr auto Fields =
      std::tuple{engine::Field("isLeft", &HammerComponent::isLeft), engine::Field("fallSpeed", &HammerComponent::fallSpeed),
                 engine::Field("upSpeed", &HammerComponent::upSpeed), engine::Field("waitTime", &HammerComponent::waitTime)};

 private:
  engine::SequenceHandle sequence_;
  double cycleStart_ = -1;  // game time at which the current cycle's timeline began
};

}  // namespace Pomelix
