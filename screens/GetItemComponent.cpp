/*
 * Shows an item picture with a text, either as a plain notice or with an offer to watch a reward
 * video. The plain path fills the dialog through InitWith, the video path through Show with a
 * sound of its own. Both buttons and a rewarded video finish in Close, which passes `watched` to
 * the caller's action: false for a plain dismissal, true after the reward.
 */
#include "screens/GetItemComponent.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/AudioPlayer.h"
#include "services/AdsManager.h"
#include "services/AppsMan.h"

void GetItemComponent::CreateAndPop(engine::SpritePtr sprite, const std::string& count,
                                    std::function<void(bool)> endAction) {
  CreateAndPop(std::move(sprite), count, std::move(endAction), 1.0f);
}

void GetItemComponent::CreateAndPop(engine::SpritePtr sprite, const std::string& count,
                                    std::function<void(bool)> endAction, float spriteScale) {
  GetItemComponent* dialog = Make<GetItemComponent>(kTemplate);
  if (!dialog) {
    // The reward must not be lost with the picture: the caller's grant runs as if closed.
    if (endAction) endAction(false);
    return;
  }
  dialog->InitWith(std::move(sprite), count, std::move(endAction), spriteScale);
  dialog->Popup();
}

void GetItemComponent::CreateAndPopWatchAds(engine::SpritePtr sprite, const std::string& desc,
                                            const std::string& buttonDesc, float spriteScale,
                                            const std::string& rewardName, std::function<void(bool)> endAction,
                                            const std::string& audioName) {
  GetItemComponent* dialog = Make<GetItemComponent>(kTemplateWatchAds);
  if (!dialog) {
    if (endAction) endAction(false);
    return;
  }
  // Show is called instead of InitWith, which would also play "get_items" on top of audioName.
  dialog->Show(std::move(sprite), desc, std::move(endAction), spriteScale);
  dialog->rewardName = rewardName;
  if (engine::Text* caption = dialog->buttonText.get()) caption->text = buttonDesc;
  AudioPlayer::Instance()->PlayEffectByKey(audioName);
  dialog->Popup();
}

void GetItemComponent::InitWith(engine::SpritePtr sprite, const std::string& desc, std::function<void(bool)> action,
                                float spriteScale) {
  Show(std::move(sprite), desc, std::move(action), spriteScale);
  AudioPlayer::Instance()->PlayEffectByKey("get_items");
}

void GetItemComponent::Show(engine::SpritePtr sprite, const std::string& desc, std::function<void(bool)> action,
                            float spriteScale) {
  endAction = std::move(action);
  if (engine::Text* label = itemCount.get()) label->text = desc;
  if (engine::Image* icon = itemImage.get()) {
    icon->sprite = std::move(sprite);
    // The native size comes from the sprite, so the sprite is set first. The scale then applies on
    // top: a native size of 100 x 80 with spriteScale 0.5 appears as 50 x 40.
    icon->SetNativeSize();
    icon->transform().SetLocalScale({spriteScale, spriteScale, 1.0f});
  }
}

void GetItemComponent::OkClicked() {
  PlayButtonSound();
  Close();
}

void GetItemComponent::CloseClicked() {
  PlayButtonSound();
  Close();
}

void GetItemComponent::OnWatchAdsClicked() {
  PlayButtonSound();
  if (watched) {
    Close();
    return;
  }
  // The video's result can arrive after the dialog was destroyed, so the callback holds a Ref,
  // which is then empty, and not this.
  const engine::Ref<GetItemComponent> self(this);
  AppsMan::Instance()->CheckAndShowRewardVideo(rewardName, [self](bool rewarded) {
    GetItemComponent* dialog = self.get();
    // Without a reward the dialog stays open, and the player can try again or close it.
    if (!rewarded || !dialog) return;
    dialog->watched = true;
    dialog->Close();
  });
}

void GetItemComponent::Close() {
  // Two buttons in one frame, or a video result after a close, must not report twice.
  if (closed_) return;
  // Set before the base Close, whose "DialogClosed" listeners could call back into this method.
  closed_ = true;
  std::function<void(bool)> action = std::move(endAction);
  endAction = nullptr;
  // Copied like the action, because the base Close destroys this object; after it only locals are
  // used.
  const bool result = watched;
  DialogComponent::Close();
  if (action) action(result);
}

void GetItemComponent::OnStart() { AdsManager::Instance()->ShowBannerAd(AdsManager::kBannerPlacement); }

void GetItemComponent::OnDestroy() {
  // HasInstance guards against an ads manager that went first at shutdown.
  if (AdsManager::HasInstance()) AdsManager::Instance()->RemoveBannerAd(AdsManager::kBannerPlacement);
}
