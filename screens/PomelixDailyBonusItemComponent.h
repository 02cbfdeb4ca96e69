#pragma once
// [SECTION] PomelixDailyBonusItemComponent: one day cell of the daily bonus.

#include <memory>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "engine/core/Component.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace Pomelix {

struct DailyBonusConfig;

/// Shows one day's reward, its caption, and whether it is claimed or can be claimed today.
class PomelixDailyBonusItemComponent : public engine::Component {
 public:
  static constexpr float kSkinScale = 0.35f;     // skin pictures are drawn large
  static constexpr float kEggWallScale = 0.6f;

  engine::Ref<engine::Image> spBlack;      // darkening on claimed days
  engine::Ref<engine::Image> spItem;       // the reward icon
  engine::Ref<engine::Image> spClaimed;    // the claimed mark
  engine::Ref<engine::Text> lblCount;      // "x" and the count
  engine::Ref<engine::Text> lblDay;        // "Day n"
  engine::Ref<engine::SceneObject> ndToday;  // highlight of the day that can be claimed now
  std::shared_ptr<DailyBonusConfig> dailyBonusCfg;

  /// Fills the cell for day (1..7). current marks the day of the cycle that is due; claimed
  /// shows the darkening and the mark. Logs "daily bonus item day:" day ", claimed:" claimed.
  void InitWith(const std::shared_ptr<DailyBonusConfig>& data, int day, bool current, bool claimed);

  static constexpr auto Fields = std::tuple{
      engine::Field("spBlack", &PomelixDailyBonusItemComponent::spBlack),
      engine::Field("spItem", &PomelixDailyBonusItemComponent::spItem),
      engine::Field("spClaimed", &PomelixDailyBonusItemComponent::spClaimed),
      engine::Field("lblCount", &PomelixDailyBonusItemComponent::lblCount),
      engine::Field("lblDay", &PomelixDailyBonusItemComponent::lblDay),
      engine::Field("ndToday", &PomelixDailyBonusItemComponent::ndToday)};
};

}  // namespace Pomelix
