#include "flow/StoreMan.h"

#include <algorithm>

#include "data/Configs.h"
#include "data/PlayerMan.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "services/AdsManager.h"
#include "services/AnalyseManager.h"
#include "shell/AppConstant.h"

namespace Pomelix {

void StoreMan::SingletonInit() { sceneObject().name = "StoreMan"; }

void StoreMan::Init() { AdsManager::Instance()->SetAdListener(this); }

void StoreMan::CheckAndShowRewardVideo(const std::string& rewardName, std::function<void(bool)> resultAction) {
  rewardVideoName = rewardName;
  if (!AdsManager::Instance()->IsRewardVideoReady()) {
    if (resultAction) resultAction(false);
    return;
  }
  // The request being replaced would otherwise never hear back.
  if (watchAdsAction) {
    std::function<void(bool)> replaced = std::move(watchAdsAction);
    watchAdsAction = nullptr;
    replaced(false);
  }
  watchAdsAction = std::move(resultAction);
  AdsManager::Instance()->ShowRewardVideoAd(sceneObject().name);
}

void StoreMan::OnShowVideoAdBegin() {
  engine::Log::Info("OnShowVideoAdBegin");
  isRewarded = false;
}

void StoreMan::OnRewardedVideoFinished(bool rewarded) {
  engine::Log::Info(std::string("OnRewardedVideoFinished:") + (rewarded ? "True" : "False"));
  isRewarded = rewarded;
}

void StoreMan::OnInterstitialAdEnd(const std::string&) {}

void StoreMan::OnShowVideoAdEnd() {
  engine::Log::Info("OnShowVideoAdEnd");
  // The result belongs to the request whose video just closed, even if another request comes
  // in during the delay.
  const bool rewarded = isRewarded;
  std::string name = rewardVideoName;
  std::function<void(bool)> action = std::move(watchAdsAction);
  watchAdsAction = nullptr;
  engine::tween::NewSequence()
      .SetLink(&sceneObject())
      .AppendInterval(kResultDelaySeconds)
      .AppendCallback([this, rewarded, name = std::move(name), action = std::move(action)]() mutable {
        if (rewarded) {
          Payout(name, std::move(action));
        } else if (action) {
          action(false);
        }
      });
}

void StoreMan::OnRewardedVideoRewarded() {
  std::function<void(bool)> action = std::move(watchAdsAction);
  watchAdsAction = nullptr;
  Payout(rewardVideoName, std::move(action));
}

void StoreMan::Payout(const std::string& name, std::function<void(bool)> action) {
  const AnalyticsParams params = {{"name", name}, {"game", AppConstant::CurrentGameName}};
  AnalyseManager::Instance()->TrackEvent("WatchRVSource", params, false);
  AnalyseManager::Instance()->TrackEvent("WatchRVSource", params, true);
  PlayerMan::Instance()->AddRewardedAdCount();
  if (action) {
    action(true);
    return;
  }
  engine::Log::Error("StoreMan: the reward dialog (GetItemComponent) is not built yet; " +
                     std::to_string(kWatchAdsDiamonds) + " diamonds for reward_video_" + name + " not paid");
}

int StoreMan::GetRandomCostDiamonds() const {
  const int64_t unlocks = std::max(0, PlayerMan::Instance()->player.randomSkinCount);
  return static_cast<int>(std::min<int64_t>(kRandomCostBase + kRandomCostBase * unlocks, kRandomCostMax));
}

void StoreMan::ClaimSkin(const SkinConfig& skin) {
  PlayerMan::Instance()->SetClaimedSkin(skin.id);
  PlayerMan::Instance()->SetCurrentSkinId(skin.id);
  AnalyseManager::Instance()->TrackEvent("ClaimSkin", {{"skinId", std::to_string(skin.id)}}, false);
}

void StoreMan::ClaimBoxReward(const BoxConfig& box) {
  switch (box.type) {
    case ItemType::DIAMOND:
      PlayerMan::Instance()->AddDiamonds(box.count, "box_reward", "", 0, true);
      break;
    case ItemType::SKIN:
      if (!box.skinConfig) {
        engine::Log::Error("StoreMan ClaimBoxReward: a SKIN box without a skin; nothing granted");
        break;
      }
      ClaimSkin(*box.skinConfig);
      break;
    default:
      break;
  }
}

}  // namespace Pomelix
