#pragma once
// [SECTION] PomelixPlayer: the body's contact component; sorts contacts by tag and forwards them.

#include <string_view>

#include "engine/core/Component.h"

namespace Pomelix {

/// On every body. A trigger contact logs the other's tag and is forwarded through GameMan by the
/// first matching tag: Obstacle, BottomObstacle, Finish, Gold, Magnet, Key, Hole, ChestBox.
class PomelixPlayer : public engine::Component {
 public:
  /// The tags OnTriggerEnter sorts by; the level kit accepts these (and "Untagged") in levels.
  static constexpr std::string_view TriggerTags[] = {"Obstacle", "BottomObstacle", "Finish", "Gold",
                                                     "Magnet",   "Key",            "Hole",   "ChestBox"};

  void OnTriggerEnter(engine::Collider& other) override;
  /// Non-trigger contacts only write a log line.
  void OnCollisionEnter(engine::Collider& other) override;
};

}  // namespace Pomelix
