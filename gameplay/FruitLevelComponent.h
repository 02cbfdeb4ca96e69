#pragma once
// [SECTION] FruitLevelComponent: the root of a level template; finds its markers and decides
// by chance whether its key, magnet and chest box show.

#include <tuple>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"

namespace engine {
class SceneObject;
}

namespace Pomelix {

class FruitLevelComponent : public engine::Component {
 public:
  float moveSpeed = 10;                            // base speed, units per second; the view adds 2
  engine::Ref<engine::SceneObject> success;        // the finish object, or none
  std::vector<engine::Ref<engine::SceneObject>> holes;  // filled by Init

  /// Walks the direct children (key, magnet, chest box markers, holes; the last of a kind wins)
  /// and refreshes key, magnet and chest box, in that order.
  void Init();
  const std::vector<engine::Ref<engine::SceneObject>>& GetHoles() const { return holes; }
  /// Hides a key already collected in this level; else shows it with 60 % chance (one draw).
  void RefreshKey(engine::SceneObject* keyObj);
  /// Shows the magnet with chance min(40 + 10 * failedCount, 80) percent (one draw).
  void RefreshMagnet(engine::SceneObject* magnetObj);
  /// Shows the chest box with 40 % chance (one draw).
  void RefreshChestBox(engine::SceneObject* chestBoxObj);

  static constexpr auto Fields = std::tuple{engine::Field("moveSpeed", &FruitLevelComponent::moveSpeed),
                                            engine::Field("success", &FruitLevelComponent::success)};
};

}  // namespace Pomelix
