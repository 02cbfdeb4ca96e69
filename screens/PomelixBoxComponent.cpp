/*
 * Runs the chest room: InitWith draws a reward set, shares it through GameMan and builds the grid
 * of chests. Each OpenKeyBox event raises GameMan's unlockBoxCount, and UpdateKey then picks the
 * group to show from that count and the player's keys. A rewarded video sets the keys to three,
 * and Close hands control back to the caller.
 */
#include "screens/PomelixBoxComponent.h"

#include "data/Configs.h"
#include "data/PlayerMan.h"
#include "data/ScreenArt.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameMan.h"
#include "flow/StoreMan.h"
#include "screens/PomelixBoxItemComponent.h"
#include "shell/EventNames.h"
#include "shell/TTEventDispatcher.h"

namespace Pomelix {
void PomelixBoxComponent::CreateAndPop(std::function<void()> c) {
  PomelixBoxComponent* room = Make<PomelixBoxComponent>(kTemplate);
  if (!room) {
    // Without a room nothing would ever close, so the caller's action runs here to keep its flow
    // going.
    if (c) c();
    return;
  }
  room->InitWith(std::move(c));
  room->Popup();
}

void PomelixBoxComponent::InitWith(std::function<void()> c) {
  endAction = std::move(c);
  GameMan* gm = GameMan::Instance();
  configs = gm->GetBoxRewards();
  // The first reward of the set is the top one; an empty set leaves the picture as the template
  // has it.
  superConfig = configs.empty() ? nullptr : configs.front();
  gm->boxConfigs = configs;
  // Must be reset before UpdateKey below, which reads it to tell whether all chests are open.
  gm->unlockBoxCount = 0;

  if (engine::Image* top = spTopReward.get(); top && superConfig) {
    top->sprite = ScreenArt::BoxSprite(*superConfig);
    top->SetNativeSize();
    if (superConfig->type == ItemType::SKIN && superConfig->skinConfig) ScreenArt::ShowSkin(top, *superConfig->skinConfig);
  }

  engine::SceneObject* container = ndContainer.get();
  for (int i = 0; i < COL_COUNT; ++i) {
    for (int j = 0; j < ROW_COUNT; ++j) {
      // Chests are numbered column by column: i = 2, j = 1 gives k = 7, placed at (213, 0).
      // Subtracting 1 from i and j centres the 3 by 3 grid on the container.
      const int k = ROW_COUNT * i + j;
      std::string error;
      engine::SceneObject* cell = engine::InstantiatePath(TemplatePath(kCellTemplate), nullptr, false, &error);
      auto* chest = cell ? cell->GetComponent<PomelixBoxItemComponent>() : nullptr;
      if (!chest) {
        engine::Log::Error("chest room: chest " + std::to_string(k) + " could not be made" +
                           (error.empty() ? "" : ": " + error));
        // A chest that lacks its component is dropped and its place stays empty; the rest are
        // still built.
        if (cell) engine::Destroy(cell);
        continue;
      }
      // Named by index so that scripts can press a given chest.
      cell->name = "Chest" + std::to_string(k);
      if (container) cell->transform().SetParent(&container->transform(), false);
      chest->InitWith(nullptr, k);
      engine::RectTransform::Ensure(*cell).SetAnchoredPosition(
          {static_cast<float>(i - 1) * kCellSpacing, static_cast<float>(j - 1) * kCellSpacing});
      cell->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
      cells.emplace_back(cell);
    }
  }
  UpdateKey();
}

void PomelixBoxComponent::UpdateKey() {
  // All three groups are hidden first, so exactly one of them is switched on below.
  SetActive(ndWatchAds, false);
  SetActive(ndKey, false);
  SetActive(ndAllCompleted, false);
  const int keys = PlayerMan::Instance()->player.currentKeyCount;
  if (keys <= 0) {
    // More than 8 means all nine chests have been opened.
    SetActive(GameMan::Instance()->unlockBoxCount > 8 ? ndAllCompleted : ndWatchAds, true);
    return;
  }
  SetActive(ndKey, true);
  // With 2 keys, slots 0 and 1 are lit and slot 2 is dark.
  for (size_t s = 0; s < ndKeyNodes.size(); ++s) SetActive(ndKeyNodes[s], static_cast<int>(s) < keys);
}

void PomelixBoxComponent::WatchAdsClicked() {
  PlayButtonSound();
  // The video may end after the room has gone, so the callback holds a Ref and checks it; the keys
  // are granted either way.
  const engine::Ref<PomelixBoxComponent> self(this);
  StoreMan::Instance()->CheckAndShowRewardVideo("get_new_key", [self](bool rewarded) {
    if (!rewarded) return;
    PlayerMan::Instance()->SetCurrentKeyCount(3);
    if (PomelixBoxComponent* room = self.get()) room->UpdateKey();
  });
}

void PomelixBoxComponent::CloseClicked() {
  PlayButtonSound();
  Close();
}

void PomelixBoxComponent::AllCompletedClicked() {
  PlayButtonSound();
  Close();
}

void PomelixBoxComponent::OnUpdateKeyBox(TTEvent&) {
  GameMan::Instance()->unlockBoxCount += 1;
  UpdateKey();
}

void PomelixBoxComponent::Close() {
  if (closed_) return;
  closed_ = true;
  // Taken into a local because it runs after the base close; closed_ keeps a second Close from
  // running it again.
  std::function<void()> action = std::move(endAction);
  endAction = nullptr;
  DialogComponent::Close();
  if (action) action();
}

void PomelixBoxComponent::OnStart() {
  TTEventDispatcher::Instance()->AddEventListener(EventNames::OpenKeyBox,
                                                  TTListenerSelector::Of(this, &PomelixBoxComponent::OnUpdateKeyBox));
}

void PomelixBoxComponent::OnDestroy() {
  if (!TTEventDispatcher::HasInstance()) return;
  TTEventDispatcher::Instance()->RemoveEventListener(EventNames::OpenKeyBox,
                                                     TTListenerSelector::Of(this, &PomelixBoxComponent::OnUpdateKeyBox));
}

}  // namespace Pomelix
