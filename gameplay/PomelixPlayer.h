#pragma once
// [SECTION] PomelixPlayer: the body's contact component; sorts contacts by tag and forwards them.

#include "engine/core/Component.h"

namespace Pomelix {

/// On every body. A trigger contact logs the other's tag and is forwarded through GameMan by the
/// first matching tag: Obstacle, BottomObstacle, Finish, Gold, Magnet, Key, Hole, ChestBox.
class PomelixPlayer : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  /// Non-trigger contacts only write a log line.
  void OnCollisionEnter(engine::Collider& other) override;
};

}  // namespace Pomelix
