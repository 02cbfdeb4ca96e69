/*
 * Trades a rewarded video for a random skin, or for diamonds when no skin can be drawn. InitWith
 * shows the progress it is given, ClaimClicked runs the video and pays out, and the item dialog's
 * callback closes this one. Continue and close both leave without a reward, and every exit runs
 * the end action through Close. A banner ad is requested at start and removed on destruction.
 */
#include "screens/PomelixMysteryComponent.h"

#include <algorithm>

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "data/ScreenArt.h"
#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/GameMan.h"
#include "flow/StoreMan.h"
#include "screens/GetItemComponent.h"
#include "services/AdsManager.h"

void PomelixMysteryComponent::CreateAndPop(int progress, std::function<void()> endAction) {
  PomelixMysteryComponent* dialog = Make<PomelixMysteryComponent>(kTemplate);
  // With no dialog to close later, the end action runs at once so the caller is not left waiting.
  if (!dialog) {
    if (endAction) endAction();
    return;
  }
  dialog->InitWith(progress, std::move(endAction));
  dialog->Popup();
}

void PomelixMysteryComponent::InitWith(int progress, std::function<void()> action) {
  endAction = std::move(action);
  // Clamping keeps bar and label in step: 45 gives a fill of 0.45 and "45%", while 130 is cut to
  // 100, a full bar and "100%".
  totalProgress = std::clamp(progress, 0, 100);
  if (engine::Image* bar = progressImage.get()) bar->fillAmount = static_cast<float>(totalProgress) / 100.0f;
  if (engine::Text* label = lblProgress.get()) label->text = std::to_string(totalProgress) + "%";
}

void PomelixMysteryComponent::ClaimClicked() {
  PlayButtonSound();
  const engine::Ref<PomelixMysteryComponent> self(this);
  Pomelix::StoreMan::Instance()->CheckAndShowRewardVideo("claim_mystery", [self](bool rewarded) {
    PomelixMysteryComponent* dialog = self.get();
    if (!rewarded || !dialog || dialog->granted_) return;
    // Set before the payout, so a second result from the video grants nothing more.
    dialog->granted_ = true;
    auto closeDialog = [self](bool) {
      if (PomelixMysteryComponent* d = self.get()) d->Close();
    };
    const std::string text = engine::Localization::Translate("mystery_reward");
    // A skin is claimed before its item dialog opens, whereas the diamonds below are added only in
    // that dialog's callback. A null result selects the diamonds.
    if (auto skin = Pomelix::GameMan::Instance()->GetRandomSkinCfg(Pomelix::ConfigMan::Instance()->skinConfigs)) {
      Pomelix::StoreMan::Instance()->ClaimSkin(*skin);
      GetItemComponent::CreateAndPop(ScreenArt::SkinSprite(*skin), text, closeDialog);
      return;
    }
    GetItemComponent::CreateAndPop(ScreenArt::BigDiamond(), text + "\n+" + std::to_string(kDiamondsWhenAllOwned),
                                   [closeDialog](bool watched) {
                                     // Credited without touching the mystery dialog, so the
                                     // diamonds arrive even if it has gone; closeDialog checks for
                                     // that itself.
                                     Pomelix::PlayerMan::Instance()->AddDiamonds(
                                         kDiamondsWhenAllOwned, "reward_video_mystery_diamonds", "none", 0, true);
                                     closeDialog(watched);
                                   });
  });
}

void PomelixMysteryComponent::ContinueClicked() {
  PlayButtonSound();
  Close();
}

void PomelixMysteryComponent::CloseClicked() {
  PlayButtonSound();
  Close();
}

void PomelixMysteryComponent::Close() {
  if (closed_) return;
  closed_ = true;
  // Taken out of the member first, because the dialog may not outlive the base Close.
  std::function<void()> action = std::move(endAction);
  endAction = nullptr;
  DialogComponent::Close();
  if (action) action();
}

void PomelixMysteryComponent::OnStart() { AdsManager::Instance()->ShowBannerAd(AdsManager::kBannerPlacement); }

void PomelixMysteryComponent::OnDestroy() {
  // The manager may already be gone at shutdown, so it is asked for only while an instance exists.
  if (AdsManager::HasInstance()) AdsManager::Instance()->RemoveBannerAd(AdsManager::kBannerPlacement);
}
