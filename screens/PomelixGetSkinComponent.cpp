/*
 * Offers the skin named by the player's waitSkinId in exchange for a rewarded video. Init shows
 * the skin, a paid video grants it and clears the offer, and the item dialog's callback then
 * closes this one. Every way out passes through Close, which hands control back to the caller's
 * action.
 */
#include "screens/PomelixGetSkinComponent.h"

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "data/ScreenArt.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "flow/GameMan.h"
#include "flow/StoreMan.h"
#include "screens/GetItemComponent.h"

namespace Pomelix {

void PomelixGetSkinComponent::CreateAndPop(std::function<void()> closeAction) {
  PomelixGetSkinComponent* dialog = Make<PomelixGetSkinComponent>(kTemplate);
  if (!dialog) {
    // The caller's action runs even when no dialog could be made, so a flow waiting on it still
    // goes on.
    if (closeAction) closeAction();
    return;
  }
  dialog->Init(std::move(closeAction));
  dialog->Popup();
}

void PomelixGetSkinComponent::Init(std::function<void()> action) {
  closeAction = std::move(action);
  const int id = PlayerMan::Instance()->player.waitSkinId;
  std::shared_ptr<SkinConfig> offered = id > 0 ? ConfigMan::Instance()->GetSkinConfig(id) : nullptr;
  if (offered) {
    ScreenArt::ShowSkin(skin.get(), *offered);
  } else {
    engine::Log::Warn("skin-unlock dialog: no waiting skin (waitSkinId " + std::to_string(id) + ")");
  }
}

void PomelixGetSkinComponent::WatchAdsClicked() {
  PlayButtonSound();
  const engine::Ref<PomelixGetSkinComponent> self(this);
  StoreMan::Instance()->CheckAndShowRewardVideo("watch_get_skins", [self](bool rewarded) {
    PomelixGetSkinComponent* dialog = self.get();
    if (!rewarded || !dialog || dialog->granted_) return;
    PlayerMan* pm = PlayerMan::Instance();
    // Init keeps no copy of the skin, so it is looked up again from waitSkinId when the video pays
    // out.
    std::shared_ptr<SkinConfig> offered = ConfigMan::Instance()->GetSkinConfig(pm->player.waitSkinId);
    if (!offered) {
      engine::Log::Error("skin-unlock dialog: the waiting skin " + std::to_string(pm->player.waitSkinId) +
                         " is not in the skin table; nothing granted");
      dialog->Close();
      return;
    }
    // Set before anything is granted, so a repeated result stops at the check above.
    dialog->granted_ = true;
    GameMan::Instance()->OnWatchAdsSkinOwned(*offered);
    pm->SetSkinPercent(0);
    // Clearing the id does not affect the picture shown next, since offered still holds the skin's
    // config.
    pm->SetWaitSkinId(0);
    GetItemComponent::CreateAndPop(ScreenArt::SkinSprite(*offered), "+1", [self](bool) {
      if (PomelixGetSkinComponent* d = self.get()) d->Close();
    });
  });
}

void PomelixGetSkinComponent::CloseClicked() {
  PlayButtonSound();
  Close();
}

void PomelixGetSkinComponent::Close() {
  if (closed_) return;
  closed_ = true;
  // The action is moved to a local because the base Close may end this dialog's life; closed_
  // makes it run at most once.
  std::function<void()> action = std::move(closeAction);
  closeAction = nullptr;
  DialogComponent::Close();
  if (action) action();
}

}  // namespace Pomelix
