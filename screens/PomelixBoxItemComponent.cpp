/*
 * Takes a chest cell from closed to opened. InitWith resets the cell; a tap then spends a key
 * through PlayerMan, draws a reward from GameMan, shows it, announces the opening by event and
 * credits the reward through StoreMan. The opened flag ties these steps together: once it is set,
 * BoxClicked refuses further taps until InitWith clears it.
 */
#include "screens/PomelixBoxItemComponent.h"

#include "data/Configs.h"
#include "data/PlayerMan.h"
#include "data/ScreenArt.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/GameMan.h"
#include "flow/StoreMan.h"
#include "presentation/AudioPlayer.h"
#include "shell/EventNames.h"
#include "shell/TTEventDispatcher.h"

namespace Pomelix {

void PomelixBoxItemComponent::OnCreate() {
  if (auto* animator = sceneObject().GetComponent<engine::Animator>()) animator->SetEnabled(false);
}

void PomelixBoxItemComponent::InitWith(std::shared_ptr<BoxConfig> reward, int i) {
  data = std::move(reward);
  idx = i;
  opened = false;
  if (engine::SceneObject* item = ndItem.get()) item->SetActive(false);
  if (engine::SceneObject* box = ndBox.get()) box->SetActive(true);
}

void PomelixBoxItemComponent::BoxClicked() {
  AudioPlayer::Instance()->PlayEffectByKey("button");
  PlayerMan* pm = PlayerMan::Instance();
  // Both checks come before the key is taken, so a tap with 0 keys or on an opened chest costs
  // nothing and only makes the click sound.
  if (pm->player.currentKeyCount <= 0 || opened) return;
  pm->ReduceCurrentKeyCount();
  PlayFlyBoxAnim();
}

void PomelixBoxItemComponent::PlayFlyBoxAnim() {
  // Set before the draw and the event, so a tap arriving while listeners run is already refused.
  opened = true;
  if (engine::SceneObject* item = ndItem.get()) item->SetActive(true);
  data = GameMan::Instance()->RandomBox();
  if (!data) {
    engine::Log::Error("chest " + std::to_string(idx) + ": no reward left to draw; the chest stays empty");
    return;
  }
  if (engine::Image* icon = sprItem.get()) {
    icon->sprite = ScreenArt::BoxSprite(*data);
    icon->SetNativeSize();
    const float scale = data->type == ItemType::SKIN ? 0.5f : 1.0f;
    icon->transform().SetLocalScale({scale, scale, 1.0f});
    if (data->type == ItemType::SKIN && data->skinConfig) ScreenArt::ShowSkin(icon, *data->skinConfig);
  }
  if (engine::Text* count = lbCount.get()) count->text = "X" + std::to_string(data->count);
  AudioPlayer::Instance()->PlayEffectByKey("open_box");
  // Copied: a listener may close the room (and this cell) while the event is delivered.
  const std::shared_ptr<BoxConfig> reward = data;
  // After the dispatch this object may be gone, so the cell is reached only through this
  // reference, while the reward is credited from the local copy either way.
  const engine::Ref<PomelixBoxItemComponent> self(this);
  TTEventDispatcher::Instance()->DispatchEvent(EventNames::OpenKeyBox);
  StoreMan::Instance()->ClaimBoxReward(*reward);
  if (PomelixBoxItemComponent* cell = self.get()) {
    if (auto* animator = cell->sceneObject().GetComponent<engine::Animator>()) animator->SetEnabled(true);
  }
}

}  // namespace Pomelix
