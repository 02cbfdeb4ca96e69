/*
 * Offers a rewarded video to a player short of diamonds. CreateAndPop builds the dialog, fills in
 * the amount and the caller's action, then pops it up. The video button leaves the dialog open,
 * while the close button goes through Close, which hands control back to the caller once.
 */
#include "screens/LackDiamondsComponent.h"

#include "engine/ui/Text.h"
#include "flow/StoreMan.h"
#include "presentation/AudioPlayer.h"
#include "services/AdsManager.h"
#include "services/AppsMan.h"

void LackDiamondsComponent::CreateAndPop(std::function<void()> action) {
  LackDiamondsComponent* dialog = Make<LackDiamondsComponent>(kTemplate);
  if (!dialog) return;
  dialog->InitWith(std::move(action));
  dialog->Popup();
}

int LackDiamondsComponent::OfferedDiamonds() {
  // The video goes through the multi-title layer: only this title's gate pays, and it pays its
  // fixed amount for a request without a callback.
  if (AppsMan::Instance()->GetCurrentName() != AppName::Pomelix) return 0;
  return Pomelix::StoreMan::Instance()->GetWatchAdsDiamonds();
}

void LackDiamondsComponent::InitWith(std::function<void()> action) {
  AudioPlayer::Instance()->PlayEffectByKey("warning");
  if (engine::Text* amount = diamondText.get()) amount->text = "+" + std::to_string(OfferedDiamonds());
  endAction = std::move(action);
}

void LackDiamondsComponent::OkClicked() {
  PlayButtonSound();
  AppsMan::Instance()->CheckAndShowRewardVideo(kRewardName, nullptr);
}

void LackDiamondsComponent::CloseClicked() {
  PlayButtonSound();
  Close();
}

// Runs the action before the base close, so closed_ is set first: an action that closes this
// dialog again returns at once.
void LackDiamondsComponent::Close() {
  if (closed_) return;
  closed_ = true;
  std::function<void()> action = std::move(endAction);
  endAction = nullptr;
  if (action) action();
  DialogComponent::Close();
}

void LackDiamondsComponent::OnStart() { AdsManager::Instance()->ShowBannerAd(AdsManager::kBannerPlacement); }

void LackDiamondsComponent::OnDestroy() {
  // At shutdown the ad manager may already be gone, so it is reached only while it exists.
  if (AdsManager::HasInstance()) AdsManager::Instance()->RemoveBannerAd(AdsManager::kBannerPlacement);
}
