#pragma once
// [SECTION] StoreMan: the gate of every rewarded video of this title, and the grants it books.

#include <functional>
#include <string>

#include "services/IAdListener.h"
#include "shell/SceneSingleton.h"

namespace Pomelix {

struct SkinConfig;
struct BoxConfig;
struct ItemConfig;

/// A caller names the purpose of a video and gives a result callback; StoreMan shows the video,
/// follows its events, books a paid-out one (analytics, the profile's count) and tells the
/// caller whether the reward is earned, 0.5 s after the video closes.
class StoreMan : public SceneSingleton<StoreMan>, public IAdListener {
 public:
  static constexpr int kWatchAdsDiamonds = 500;        // paid when a video's requester gives no callback
  static constexpr int kRandomCostBase = 500;          // price of the first random skin unlock
  static constexpr int kRandomCostMax = 5000;
  static constexpr float kResultDelaySeconds = 0.5f;   // after the video screen closes

  /// Names the host object "StoreMan" (the placement the videos are shown for).
  void SingletonInit() override;

  /// Becomes the advertising service's listener; repeating it changes nothing.
  void Init();
  /// Requests a video for rewardName. No video ready: resultAction(false) at once. Otherwise the
  /// result comes after the video. A request that replaces one still waiting tells that one false.
  void CheckAndShowRewardVideo(const std::string& rewardName, std::function<void(bool)> resultAction);

  /// Notes whether the video in progress earned its reward; with no video showing, logged and ignored.
  void OnRewardedVideoFinished(bool isRewarded) override;
  /// Interstitials are none of the gate's business.
  void OnInterstitialAdEnd(const std::string& channelName) override;
  /// A video started: not rewarded until it reports otherwise.
  void OnShowVideoAdBegin() override;
  /// The video screen closed: its requester hears the result 0.5 s later (game time), and the
  /// result is consumed. An end with no video showing (none asked for, or a repeat) is logged and ignored.
  void OnShowVideoAdEnd() override;

  /// Books the video of the current request as paid out and delivers it.
  void OnRewardedVideoRewarded();

  /// Price of the next random skin unlock: min(500 + 500 × unlocks so far, 5000).
  int GetRandomCostDiamonds() const;
  /// Diamonds a video pays when its requester gives no callback.
  int GetWatchAdsDiamonds() const { return kWatchAdsDiamonds; }
  /// Grants a skin for good and wears it.
  void ClaimSkin(const SkinConfig& skin);
  /// Grants a chest-room reward (diamonds or a skin; other kinds grant nothing).
  void ClaimBoxReward(const BoxConfig& box);
  /// Multiplier flow: draws 5..10 first, then the video name; paid out: the slot view settles on
  /// the multiplier and callback(m) runs when it closed. Not paid out: callback(0) at once.
  void CheckAndGetRandomMulti(const std::string& name, std::function<void(int)> callback);
  /// Random diamond flow: draws 100..500, then the video; paid out: the slot view, the reward
  /// dialog, then the diamonds (callback not called). Not paid out: callback().
  void CheckAndGetRandomDiamonds(const std::string& name, std::function<void()> callback);
  /// Shows item in the reward dialog ("+" count) and grants it when the dialog closes.
  void PopupRewardItemDlg(const ItemConfig& item, const std::string& rewardName, std::function<void()> callback);
  /// Grants item: a skin for good (a trial of 12 h when experienceSkin and not doubled), or its
  /// diamonds (twice when d) with rewardName as the reason; other kinds nothing. Then callback().
  void ClaimItemReward(const ItemConfig& item, const std::string& rewardName, bool d, std::function<void()> callback);

  std::string rewardVideoName;               // purpose of the most recent request
  std::function<void(bool)> watchAdsAction;  // result callback of the request in progress
  bool isRewarded = false;                   // the video in progress was watched to its end
  bool videoShowing = false;                 // a video was asked for and has not ended yet

 private:
  void Payout(const std::string& name, std::function<void(bool)> action);
  /// AddDiamonds with item name "none", count 0 and sound on, and a log line naming the reason.
  static void PayDiamonds(int amount, const std::string& reason);
};

}  // namespace Pomelix
