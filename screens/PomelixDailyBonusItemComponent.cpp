/*
 * Paints a day cell from the row and flags its caller passes in. The claimed state and caption are
 * set first and need no row; the count and icon follow only when there is one. The reward type
 * decides how the picture is found and scaled, and a null sprite ends with the icon object
 * switched off.
 */
#include "screens/PomelixDailyBonusItemComponent.h"

#include "data/Configs.h"
#include "data/ScreenArt.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/AppConstant.h"

namespace Pomelix {

void PomelixDailyBonusItemComponent::InitWith(const std::shared_ptr<DailyBonusConfig>& data, int day, bool current,
                                              bool claimed) {
  engine::Log::Info("daily bonus item day:" + std::to_string(day) + ", claimed:" + (claimed ? "True" : "False"));
  dailyBonusCfg = data;
  if (engine::Image* black = spBlack.get()) black->sceneObject().SetActive(claimed);
  if (engine::Image* mark = spClaimed.get()) mark->sceneObject().SetActive(claimed);
  // Highlight and claimed marks exclude each other: with day 3 due, cell 3 is highlighted until it
  // is claimed, then shows the darkening and the mark instead.
  if (engine::SceneObject* today = ndToday.get()) today->SetActive(current && !claimed);
  if (engine::Text* caption = lblDay.get()) {
    caption->text = engine::Localization::Format(engine::Localization::Translate("day_title"), day);
  }
  // Without a row the cell still shows its day and claimed state; the count and icon stay as they
  // were.
  if (!data) return;
  if (engine::Text* count = lblCount.get()) count->text = "x" + std::to_string(data->count);
  engine::Image* icon = spItem.get();
  if (!icon) return;
  std::shared_ptr<ItemConfig> item = data->CreateItemCfg();
  switch (data->type) {
    case ItemType::DIAMOND:
    case ItemType::COINS:
      icon->sprite = ScreenArt::Find(AppConstant::GamePrefix + "UI", item->image);
      icon->color = engine::Color::White();
      break;
    case ItemType::SKIN:
      if (data->skinConfig) {
        ScreenArt::ShowSkin(icon, *data->skinConfig);
      } else {
        icon->sprite = nullptr;
      }
      break;
    default:
      icon->sprite = nullptr;
      break;
  }
  // Other types keep the scale the icon already has.
  if (data->type == ItemType::SKIN) {
    icon->transform().SetLocalScale({kSkinScale, kSkinScale, 1.0f});
  } else if (data->type == ItemType::EGG_SKIN || data->type == ItemType::WALL_SKIN) {
    icon->transform().SetLocalScale({kEggWallScale, kEggWallScale, 1.0f});
  }
  icon->SetNativeSize();
  // A row whose picture is missing keeps an empty icon rather than a white square.
  icon->sceneObject().SetActive(icon->sprite != nullptr);
}

}  // namespace Pomelix
