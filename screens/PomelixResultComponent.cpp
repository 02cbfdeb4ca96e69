/*
 * Takes the player from the end of a level to the next one: shows a win or a loss, pays out the
 * win and then closes. On a win InitWith stores the new skin progress at once. Either claim button
 * leads through ShowClaimAnim to AfterClaim, AfterGetSkin and CloseAndEnterNext, each step waiting
 * for the callback of the one before. Those callbacks arrive late, so they hold a Ref to the
 * dialog and check it before touching a member. Close hands the revived flag to the caller's
 * callback and can take effect once.
 */
#include "screens/PomelixResultComponent.h"

#include <algorithm>
#include <cmath>

#include "data/ConfigMan.h"
#include "data/Constant.h"
#include "data/PlayerMan.h"
#include "data/ScreenArt.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/GameMan.h"
#include "flow/StoreMan.h"
#include "presentation/AudioPlayer.h"
#include "presentation/EffectMan.h"
#include "presentation/NumberAnimation.h"
#include "screens/PomelixBoxComponent.h"
#include "screens/PomelixGetSkinComponent.h"
#include "services/AdsManager.h"
#include "shell/AppConstant.h"

namespace Pomelix {
namespace {

// Whole percent of a 0..1 progress; the margin keeps 0.3f + 0.3f from showing 59 %.
int WholePercent(float progress) { return static_cast<int>(std::floor(progress * 100.0f + 1e-3f)); }

// A label that the template leaves unset is skipped, so callers need no null check of their own.
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->text = text;
}

}  // namespace

void PomelixResultComponent::CreateAndPop(bool success, int level, int goldCount, float rewardMulti,
                                          std::function<void(bool)> c) {
  PomelixResultComponent* dialog = Make<PomelixResultComponent>(kTemplate);
  if (!dialog) {
    // The level must go on without the screen: a win keeps its booking, a loss replays.
    engine::Log::Error("result screen missing; entering the next level without it");
    GameMan::Instance()->CheckAndEnterGameScene();
    return;
  }
  dialog->InitWith(success, level, goldCount, rewardMulti, std::move(c));
  dialog->Popup();
}

// Hides both views before showing one, so the result does not depend on which of them the template
// leaves active. The win branch also fixes awardCount, which both claim buttons read later, so it
// has to run before the dialog takes clicks.
void PomelixResultComponent::InitWith(bool success, int level, int goldCount, float rewardMulti,
                                      std::function<void(bool)> c) {
  closeCallback = std::move(c);
  AudioPlayer::Instance()->VibrateShort();
  SetActive(successView, false);
  SetActive(failView, false);
  currentLevel = level;
  baseReward = goldCount;

  if (success) {
    SetText(lblNext, engine::Localization::Translate("claim_title"));
    awardCount = baseReward;
    SetText(rewardText, std::to_string(awardCount));
    SetActive(successView, true);
    SetText(watchAdsClaimText, engine::Localization::Format(engine::Localization::Translate("multi_claim_title"),
                                                            Constant::MultiClaimRange[0], Constant::MultiClaimRange[1]));
    // An id of 0 or below, or an id without a config, hides the whole skin group.
    // UpdateSkinProgress is then not called, and the stored progress stays as it was.
    const int skinId = GameMan::Instance()->GetOrGenerateSkinId();
    std::shared_ptr<SkinConfig> skin = skinId > 0 ? ConfigMan::Instance()->GetSkinConfig(skinId) : nullptr;
    if (!skin) {
      SetActive(ndSkin, false);
    } else {
      ScreenArt::ShowSkin(skin1.get(), *skin);
      ScreenArt::ShowSkin(skin2.get(), *skin);
      // Scales the surviving share to a progress step between 20 % and 50 %. A share of 0.5 gives
      // 0.4; a share of 1.0 gives 0.8, cut to 0.5; a share of 0.1 gives 0.08, raised to 0.2. Even
      // a poor win therefore moves the bar visibly.
      UpdateSkinProgress(std::clamp(0.8f * rewardMulti, 0.2f, 0.5f));
    }
  } else {
    SetActive(failView, true);
    AudioPlayer::Instance()->PlayEffectByKey("level_failed");
  }

  engine::tween::NewSequence().SetLink(&sceneObject()).AppendInterval(kPromptDelay).AppendCallback([] {
    GameMan::Instance()->ShowNotification();
    GameMan::Instance()->ShowRate();
  });
}

void PomelixResultComponent::UpdateSkinProgress(float p) {
  PlayerMan* pm = PlayerMan::Instance();
  const float before = std::clamp(pm->player.skinPercent, 0.0f, 1.0f);
  float after = std::min(before + p, 1.0f);
  // Sums of float steps can land a hair under 1 (0.99999994); that bar is full.
  if (after > 1.0f - 1e-5f) after = 1.0f;

  if (engine::Image* mask = skinMask.get()) {
    mask->fillAmount = 1.0f - before;
    // The tween's getter and setter run on later frames, so they go through a Ref and do nothing
    // once the image is gone.
    const engine::Ref<engine::Image> maskRef(mask);
    engine::tween::FloatTo([maskRef] { return maskRef ? maskRef->fillAmount : 0.0f; },
                           [maskRef](float v) {
                             if (engine::Image* m = maskRef.get()) m->fillAmount = v;
                           },
                           1.0f - after, kProgressSeconds)
        .SetLink(&sceneObject());
  }
  if (engine::Text* label = lblProgress.get()) {
    NumberAnimation* count = label->sceneObject().GetComponent<NumberAnimation>();
    if (!count) count = label->sceneObject().AddComponent<NumberAnimation>();
    count->Init("", "%");
    // Shows the starting percentage right away; the count then runs on from the same value.
    label->text = std::to_string(WholePercent(before)) + "%";
    count->PlayNumAnim(WholePercent(before), WholePercent(after), nullptr);
  }
  // Stored without waiting for the animation, because AfterClaim reads skinPercent to decide on
  // the unlock dialog. The old value was already read into before.
  pm->SetSkinPercent(after);
}

// Shares isClaiming with WatchAdsClaimClicked, so one win pays through one of the two buttons. The
// flag is not cleared here, since this path ends by closing the dialog.
void PomelixResultComponent::ClaimClicked() {
  if (isClaiming) return;
  isClaiming = true;
  PlayButtonSound();
  const engine::Ref<PomelixResultComponent> self(this);
  ShowClaimAnim(rewardText.get(), awardCount, [self] {
    if (PomelixResultComponent* r = self.get()) r->AfterClaim();
  });
}

void PomelixResultComponent::WatchAdsClaimClicked() {
  if (isClaiming) return;
  isClaiming = true;
  PlayButtonSound();
  const engine::Ref<PomelixResultComponent> self(this);
  StoreMan::Instance()->CheckAndGetRandomMulti("multi_claim", [self](int m) {
    PomelixResultComponent* r = self.get();
    if (!r) return;
    // No multiplier was won, so the claim is released again and the player can still use either
    // claim button.
    if (m <= 0) {
      r->isClaiming = false;
      return;
    }
    AudioPlayer::Instance()->PlayEffectByKey("scroll");
    AudioPlayer::Instance()->VibrateLong();
    // With an awardCount of 20 and m = 3 the payout is 60. The label changes before the flight
    // starts, so the coins leave from the amount that is really credited.
    const int amount = m * r->awardCount;
    SetText(r->rewardText, std::to_string(amount));
    r->ShowClaimAnim(r->rewardText.get(), amount, [self] {
      if (PomelixResultComponent* again = self.get()) again->AfterClaim();
    });
  });
}

void PomelixResultComponent::ShowClaimAnim(engine::Text* start, int rewardDiamonds, std::function<void()> endAction) {
  const engine::Ref<PomelixResultComponent> self(this);
  // Captures just the amount and not the dialog, so the diamonds are credited even when the screen
  // is gone by the time the first coin lands. The finish step below does need the dialog and drops
  // endAction without it.
  auto credit = [rewardDiamonds] { PlayerMan::Instance()->AddDiamonds(rewardDiamonds, "pass", "none", 0, true); };
  auto finish = [self, endAction] {
    PomelixResultComponent* r = self.get();
    if (!r) return;
    engine::tween::NewSequence().SetLink(&r->sceneObject()).AppendInterval(kClaimEndDelay).AppendCallback(endAction);
  };

  std::string error;
  auto coin = engine::Resources::Load<engine::ObjectTemplate>(AppConstant::GamePrefix + kCoinTemplate, &error);
  engine::SceneObject* target = endEffect.get();
  // Without the coin template, a start or a target there is no flight to report its stages. Credit
  // and finish are then called directly, in the same order, so the player is still paid and the
  // dialog still moves on.
  if (!coin || !start || !target) {
    engine::Log::Error("result screen: no coin flight (" + (coin ? std::string("no start or end point") : error) +
                       "); the diamonds are credited at once");
    credit();
    finish();
    return;
  }
  EffectMan::Instance()->Play(0, coin, start->transform().position(), target->transform().position(), kCoinCount,
                              [credit, finish](int stage) {
                                if (stage == 0) credit();
                                if (stage == 1) finish();
                              });
}

// A full bar puts the skin dialog in between, and the chain resumes from its callback. The
// progress and the waiting skin id are reset before the Ref is checked, so the reset happens even
// if this dialog no longer exists.
void PomelixResultComponent::AfterClaim() {
  if (PlayerMan::Instance()->player.skinPercent >= 1.0f) {
    const engine::Ref<PomelixResultComponent> self(this);
    PomelixGetSkinComponent::CreateAndPop([self] {
      PlayerMan::Instance()->SetSkinPercent(0);
      PlayerMan::Instance()->SetWaitSkinId(0);
      if (PomelixResultComponent* r = self.get()) r->AfterGetSkin();
    });
    return;
  }
  AfterGetSkin();
}

void PomelixResultComponent::AfterGetSkin() {
  if (PlayerMan::Instance()->player.currentKeyCount >= 3) {
    const engine::Ref<PomelixResultComponent> self(this);
    PomelixBoxComponent::CreateAndPop([self] {
      if (PomelixResultComponent* r = self.get()) r->CloseAndEnterNext();
    });
    return;
  }
  CloseAndEnterNext();
}

// Close comes first, so closeCallback has already run when the next scene is entered.
void PomelixResultComponent::CloseAndEnterNext() {
  Close();
  GameMan::Instance()->CheckAndEnterGameScene();
}

void PomelixResultComponent::ReviveClicked() {
  PlayButtonSound();
  const engine::Ref<PomelixResultComponent> self(this);
  StoreMan::Instance()->CheckAndShowRewardVideo("revive", [self](bool rewarded) {
    PomelixResultComponent* r = self.get();
    if (!rewarded || !r) return;
    // Must be set before Close, which passes the flag on to closeCallback. Without a reward the
    // dialog stays open and the other choices remain.
    r->revived = true;
    r->Close();
  });
}

void PomelixResultComponent::SkipClicked() {
  PlayButtonSound();
  StoreMan::Instance()->CheckAndShowRewardVideo("skip", [](bool rewarded) {
    if (rewarded) GameMan::Instance()->SkipLevel();
  });
}

void PomelixResultComponent::OnSkipClicked() {
  PlayButtonSound();
  const engine::Ref<PomelixResultComponent> self(this);
  StoreMan::Instance()->CheckAndShowRewardVideo("skip", [self](bool rewarded) {
    if (!rewarded) return;
    // The earned skip does not depend on the dialog: if it is already gone, closing is left out
    // and the level is still skipped.
    if (PomelixResultComponent* r = self.get()) r->Close();
    GameMan::Instance()->SkipLevel();
  });
}

void PomelixResultComponent::RestartClicked() {
  PlayButtonSound();
  Close();
  GameMan::Instance()->CheckAndEnterGameScene();
  AdsManager::Instance()->ShowInterstitial(AdsPlace::Pass, nullptr);
}

void PomelixResultComponent::CloseClicked() {
  PlayButtonSound();
  Close();
}

// The closed_ flag makes a second call do nothing, including one made from within the callback.
// The callback is moved to a local first, so the member is already empty when it runs.
void PomelixResultComponent::Close() {
  if (closed_) return;
  closed_ = true;
  std::function<void(bool)> callback = std::move(closeCallback);
  closeCallback = nullptr;
  DialogComponent::Close();
  if (callback) callback(revived);
}

}  // namespace Pomelix
