#pragma once
// [SECTION] AdsManager: when advertisements are asked for, and where the Java side's ad events go.
// Index: place table and gates | banners, native ads, videos | events from the Java side | audio

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "services/AdPlaceInfo.h"
#include "services/AdsPlace.h"
#include "services/IAdListener.h"
#include "shell/SceneSingleton.h"

/// Owns the interstitial rules (an interval per place, 5 s between interstitials and after a
/// rewarded video, 10 s of quiet after a video, no second full-screen ad while one is open),
/// shows banners and videos, pauses the music around full-screen ads and passes ad events to
/// one listener. Times are the local wall clock in ms (engine::Clock).
class AdsManager : public SceneSingleton<AdsManager> {
 public:
  static constexpr int64_t kInterstitialGapMs = 5000;        // between two interstitials, and after a video
  static constexpr int64_t kQuietAfterVideoSeconds = 10;     // no interstitial after a video closes
  static constexpr const char* kBannerPlacement = "bottom";  // where every screen shows its banner

  /// One table entry per place with interval = seconds × 1000 and lastShowTime = now.
  void Init(int defaultAdInteval);
  /// Sets every place's interval to seconds × 1000; no effect before Init.
  void SetAdInterval(int interval);
  /// The one listener. A listener that is a scene component is held weakly (a destroyed one
  /// reads as none); any other listener must outlive its registration.
  void SetAdListener(IAdListener* listener);
  /// The live listener or nullptr; good for the current call only.
  IAdListener* GetAdListener() const;

  /// Asks for an interstitial at place if every gate allows it; true when it was requested.
  /// endCallback runs once when that interstitial finishes.
  bool ShowInterstitial(AdsPlace place, std::function<void()> endCallback);
  /// True until the time set by DisableInterstitialWithTime.
  bool IsInterstitialDisabled() const;
  /// Refuses interstitials for the next seconds.
  void DisableInterstitialWithTime(int64_t seconds);
  /// Opens or closes the "no full-screen ad open" gate by hand.
  void EnabledInterstitial(bool enabled);
  /// Counts the interval of place from now.
  void SetInterstitialShowed(AdsPlace place);
  /// Java "isInterstitialAdReady"(placement) > 0.
  bool IsInterstitialAdReady(const std::string& placement);

  /// Shows a banner at placement unless one is shown there already.
  void ShowBannerAd(const std::string& placement);
  /// Java "isShowBannerAd"(placement) > 0.
  bool IsShowBannerAds(const std::string& placement);
  /// Java "removeBannerAd"(placement).
  void RemoveBannerAd(const std::string& placement);
  /// Java "isShowNativeAd"(placement) > 0.
  bool IsShowNativeAd(const std::string& placement);
  /// The SDK has no show call for native ads: this only asks IsShowNativeAd (x, y unused).
  void ShowNativeAd(const std::string& placement, int x, int y);
  /// Same as ShowNativeAd: only the query.
  void RemoveNativeAd(const std::string& placement);
  /// Java "isRewardVideoReady"() > 0.
  bool IsRewardVideoReady();
  /// Starts a rewarded video for placement when one is loaded (and blocks interstitials until
  /// its end is reported); nothing otherwise.
  void ShowRewardVideoAd(const std::string& placement);

  /// "pass", "home", "background", "refresh"; "default" for any other value.
  static std::string GetAdsPlaceName(AdsPlace place);

  /// "onShowInterstitialAdStart".
  void OnAdStart();
  /// "onInterstitialAdFinished" with an InterstitialReturnInfo JSON payload.
  void OnAdFinished(const std::string& str);
  /// "onVideoAdFinished" with a VideoReturnInfo JSON payload; an unreadable one is logged and ignored.
  void OnVideoAdFinished(const std::string& str);
  /// "onShowVideoAdBegin".
  void OnShowVideoAdBegin();
  /// "onShowVideoAdEnd".
  void OnShowVideoAdEnd();

  /// Stops the effects and pauses the music when sound effects are on.
  void PauseAudio();
  /// Resumes the music if PauseAudio paused it.
  void ResumeAudio();

  std::map<AdsPlace, AdPlaceInfo> adPlaceMap;
  int64_t disableInterstitialTime = 0;   // ms; interstitials are refused until then
  int64_t lastInterstitialTime = 0;      // ms; last interstitial started
  int64_t lastRewardedTime = 0;          // ms; last rewarded video closed
  AdsPlace currentPlace = AdsPlace{0};   // place of the interstitial now or last shown; 0 = none
  bool enabledInterstitialAd = true;     // false while a full-screen ad is open
  std::function<void()> interstitialFinishAction;
  bool canResume = false;                // the music was paused for an ad

 private:
  IAdListener* adListener = nullptr;
  engine::Ref<engine::Object> adListenerRef;  // set when the listener is a scene object
};
