/*
 * Carries a rewarded video from request to payout, and grants diamonds and skins. A request parks
 * its name and callback in the object's fields, the listener events note the outcome, and the end
 * event takes everything out again and settles it after a short delay. The multiplier and random
 * diamond flows draw their number first and wrap it in the callback they hand to that same gate.
 * Init registers this object as the listener through which the video events arrive.
 */
#include "flow/StoreMan.h"

#include <algorithm>

#include "data/Configs.h"
#include "data/Constant.h"
#include "data/PlayerMan.h"
#include "data/ScreenArt.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "flow/GameMan.h"
#include "flow/ScreenRequests.h"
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
    // The slot is emptied before the old callback runs, because a moved-from std::function is left
    // in an unspecified state. The callback therefore cannot be reached a second time through the
    // field.
    std::function<void(bool)> replaced = std::move(watchAdsAction);
    watchAdsAction = nullptr;
    replaced(false);
  }
  watchAdsAction = std::move(resultAction);
  // A video's outcome is its own: a "rewarded" left over from an earlier one must not pay this one.
  isRewarded = false;
  // Set before the show call, so that an event delivered from inside that call already passes the
  // videoShowing checks.
  videoShowing = true;
  AdsManager::Instance()->ShowRewardVideoAd(sceneObject().name);
}

void StoreMan::OnShowVideoAdBegin() {
  engine::Log::Info("OnShowVideoAdBegin");
  isRewarded = false;
}

// Only records the outcome; payment waits for OnShowVideoAdEnd. If several reports arrive before
// the end, the last one counts.
void StoreMan::OnRewardedVideoFinished(bool rewarded) {
  engine::Log::Info(std::string("OnRewardedVideoFinished:") + (rewarded ? "True" : "False"));
  if (!videoShowing) {
    engine::Log::Warn("StoreMan: a video outcome with no video showing; ignored");
    return;
  }
  isRewarded = rewarded;
}

void StoreMan::OnInterstitialAdEnd(const std::string&) {}

void StoreMan::OnShowVideoAdEnd() {
  engine::Log::Info("OnShowVideoAdEnd");
  // The Java side may repeat its messages; only the first end of a video we asked for counts,
  // so that one video pays at most once.
  if (!videoShowing) {
    engine::Log::Warn("StoreMan: a video end with no video showing; ignored");
    return;
  }
  videoShowing = false;
  // The result belongs to the request whose video just closed, even if another request comes
  // in during the delay.
  const bool rewarded = isRewarded;
  isRewarded = false;  // consumed by this video's result
  // Copied, since a new request during the delay overwrites rewardVideoName. If "a" closes and "b"
  // is requested 0.2 s later, the payout of "a" is still booked under "a".
  std::string name = rewardVideoName;
  std::function<void(bool)> action = std::move(watchAdsAction);
  watchAdsAction = nullptr;
  // The lambda owns its name and callback, so it reads none of the request fields when it fires.
  // It is mutable because moving action out changes a captured value, which also means it can
  // deliver only once.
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

// Does the bookkeeping first and then delivers. With a callback the caller decides what the reward
// is; without one the default diamonds are paid once the dialog reports back.
void StoreMan::Payout(const std::string& name, std::function<void(bool)> action) {
  const AnalyticsParams params = {{"name", name}, {"game", AppConstant::CurrentGameName}};
  AnalyseManager::Instance()->TrackEvent("WatchRVSource", params, false);
  AnalyseManager::Instance()->TrackEvent("WatchRVSource", params, true);
  PlayerMan::Instance()->AddRewardedAdCount();
  if (action) {
    action(true);
    return;
  }
  // Built here and captured by value, because the dialog's callback can run after name is gone. A
  // video named "shop" is booked as "reward_video_shop".
  const std::string reason = "reward_video_" + name;
  ScreenRequests::ItemDialog(ScreenArt::BigDiamond(), "+" + std::to_string(kWatchAdsDiamonds),
                             [reason](bool) { PayDiamonds(kWatchAdsDiamonds, reason); });
}

void StoreMan::PayDiamonds(int amount, const std::string& reason) {
  engine::Log::Info("StoreMan pays " + std::to_string(amount) + " diamonds: " + reason);
  PlayerMan::Instance()->AddDiamonds(amount, reason, "none", 0, true);
}

int StoreMan::GetRandomCostDiamonds() const {
  // A negative stored count is treated as 0, which keeps the price at 500 or more. The count is
  // 64-bit because 500 times a count above about 4.29 million would overflow an int before the cap
  // applies. Three unlocks give 500 + 1500 = 2000; nine reach 5000, and ten would give 5500 but
  // are capped.
  const int64_t unlocks = std::max(0, PlayerMan::Instance()->player.randomSkinCount);
  return static_cast<int>(std::min<int64_t>(kRandomCostBase + kRandomCostBase * unlocks, kRandomCostMax));
}

// Box and item rewards both grant their skins through here, so either kind also becomes the
// current skin and is tracked.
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
      // The type alone does not guarantee a skin, so the pointer is tested before ClaimSkin
      // dereferences it.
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

void StoreMan::CheckAndGetRandomMulti(const std::string& name, std::function<void(int)> callback) {
  // Drawn before the video is requested and captured by value, so the slot view and the callback
  // get the same number.
  const int multi = GameMan::Instance()->GetPassWinMulti();
  CheckAndShowRewardVideo(name, [multi, callback = std::move(callback)](bool rewarded) {
    if (!rewarded) {
      if (callback) callback(0);
      return;
    }
    ScreenRequests::SlotView(multi, Constant::MultiClaimRange, [multi, callback] {
      if (callback) callback(multi);
    });
  });
}

void StoreMan::CheckAndGetRandomDiamonds(const std::string& name, std::function<void()> callback) {
  const int amount = GameMan::Instance()->GetDiamondsMulti();
  // With no video ready this lambda runs before CheckAndShowRewardVideo returns, so callback may
  // be called while the caller is still inside this method.
  CheckAndShowRewardVideo(name, [name, amount, callback = std::move(callback)](bool rewarded) {
    if (!rewarded) {
      if (callback) callback();
      return;
    }
    // The amount shown in the slot view, printed in the dialog and finally paid is one captured
    // value. Nothing is paid until the dialog's callback runs.
    ScreenRequests::SlotView(amount, Constant::MultiDiamondsRange, [name, amount] {
      ScreenRequests::ItemDialog(ScreenArt::BigDiamond(), "+" + std::to_string(amount),
                                 [name, amount](bool) { PayDiamonds(amount, "reward_video_" + name); });
    });
  });
}

void StoreMan::PopupRewardItemDlg(const ItemConfig& item, const std::string& rewardName,
                                  std::function<void()> callback) {
  // The item is copied into the lambda, so the caller's reference need not outlive this call. The
  // grant passes false for d, so the count shown is the count paid.
  ScreenRequests::ItemDialog(item.GetSprite(), "+" + std::to_string(item.count),
                             [item, rewardName, callback = std::move(callback)](bool) {
                               StoreMan::Instance()->ClaimItemReward(item, rewardName, false, callback);
                             });
}

void StoreMan::ClaimItemReward(const ItemConfig& item, const std::string& rewardName, bool d,
                               std::function<void()> callback) {
  switch (item.type) {
    case ItemType::SKIN:
      if (!item.skinConfig) {
        engine::Log::Error("StoreMan ClaimItemReward: a SKIN item without a skin; nothing granted");
        break;
      }
      // The claim comes first for trial and permanent skins alike; the time limit is then added
      // only when experienceSkin is set and d is false.
      ClaimSkin(*item.skinConfig);
      // A doubled skin reward stays owned for good.
      if (item.experienceSkin && !d) PlayerMan::Instance()->SetSkinTime(item.skinConfig->id);
      break;
    case ItemType::DIAMOND:
      // A count of 50 pays 100 when d is set and 50 otherwise.
      PlayerMan::Instance()->AddDiamonds(d ? item.count * 2 : item.count, rewardName, "", 0, true);
      break;
    default:
      break;
  }
  // Runs after every branch, including a missing skin or an unhandled type, so a caller waiting to
  // continue is not left hanging.
  if (callback) callback();
}

}  // namespace Pomelix
