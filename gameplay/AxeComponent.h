#pragma once
// [SECTION] AxeComponent: an axe swinging between -maxAngle and +maxAngle around z.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// Every frame: z = p * maxAngle * 2 - maxAngle with p the ping-pong of (game time * speed)
/// over 0..1; the world rotation's x and y stay.
class AxeComponent : public engine::Component {
 public:
  static constexpr engine::ComponentTraits Traits{.motion = engine::Motion::Sweeps};
  float speed = 1;    // swings per second / 2 (period 2 / speed seconds)
  int maxAngle = 90;  // degrees

  /// The z angle (degrees) at a game time in seconds.
  float AngleAt(double time) const;
  void Update() override;

  static constexpr auto Fields =
      std::tuple{engine::Field("speed", &AxeComponent::speed), engine::Field("maxAngle", &AxeComponent::maxAngle)};
};

/// Ping-pong of t over 0..length: rises from 0 to length, falls back, and so on.
float PingPong(double t, float length);

}  // namespace Pomelix
