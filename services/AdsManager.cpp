/*
 * Decides whether an interstitial may be requested and turns the Java side's ad events into
 * listener calls, analytics and audio changes. A request passes the gates in ShowInterstitial,
 * which records time and place, closes enabledInterstitialAd and stores the end action before
 * calling Java. OnAdFinished later runs that action and opens the gate again; for rewarded videos
 * ShowRewardVideoAd closes the same gate and OnShowVideoAdEnd opens it. Init has to run first,
 * because a place without a table entry is refused.
 */
#include "services/AdsManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "presentation/AudioPlayer.h"
#include "services/AnalyseManager.h"
#include "services/AndroidUtils.h"
#include "services/InterstitialReturnInfo.h"
#include "services/VideoReturnInfo.h"
#include "shell/AppConstant.h"

namespace {

// The same placement goes to Java for every AdsPlace; the place only selects the interval and the
// analytics name.
constexpr const char* kInterstitialPlacement = "default";

// AndroidUtils answers 0 without a Java side, so every query then reads as no.
bool Yes(int32_t answer) { return answer > 0; }

// Sends the event twice, first with the scene prefix and then under its plain name.
void TrackBoth(const std::string& name, const AnalyticsParams& params) {
  AnalyseManager::Instance()->TrackEvent(name, params, false);
  AnalyseManager::Instance()->TrackEvent(name, params, true);
}

// Intervals come from server answers and may be any int of seconds: the milliseconds stop at
// the ends of the field's range instead of overflowing.
int32_t IntervalMs(int seconds) {
  // Widened to 64 bits before multiplying: 30 gives 30000, while 3000000 would give 3000000000 and
  // is stored as 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{seconds} * 1000, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

// [SECTION] place table and gates

void AdsManager::Init(int defaultAdInteval) {
  // Starting at now makes each place wait one full interval after Init before its first
  // interstitial.
  const int64_t now = engine::Clock::NowMs();
  for (int p = 1; p <= kAdsPlaceCount; ++p) {
    adPlaceMap[AdsPlace{p}] = AdPlaceInfo{IntervalMs(defaultAdInteval), now};
  }
}

void AdsManager::SetAdInterval(int interval) {
  // lastShowTime stays, so the new interval also applies to a wait in progress: 40 s after the
  // last ad, a change from 60 to 30 lets the place through at once.
  for (auto& [place, info] : adPlaceMap) info.interval = IntervalMs(interval);
}

void AdsManager::SetAdListener(IAdListener* listener) {
  adListener = listener;
  // The cast gives null for a listener that is not an engine::Object; GetAdListener then relies on
  // the raw pointer alone.
  adListenerRef = dynamic_cast<engine::Object*>(listener);
}

// A reference that has an id but no object means the listener was destroyed, so the raw pointer
// must not be used.
IAdListener* AdsManager::GetAdListener() const {
  if (!adListener) return nullptr;
  if (adListenerRef.id() && !adListenerRef) return nullptr;  // a destroyed component
  return adListener;
}

bool AdsManager::ShowInterstitial(AdsPlace place, std::function<void()> endCallback) {
  if (!enabledInterstitialAd) return false;
  if (IsInterstitialDisabled()) return false;
  const std::string member = AdsPlaceMemberName(place);
  auto it = adPlaceMap.find(place);
  if (it == adPlaceMap.end()) {
    engine::Log::Warn("AdsManager showInterstitial place:" + member + ", no interval for this place");
    return false;
  }
  AdPlaceInfo& info = it->second;
  const int64_t now = engine::Clock::NowMs();
  engine::Log::Info("AdsManager showInterstitial place:" + member + ", interval:" + std::to_string(info.interval) +
                    ",current interval:" + std::to_string(now - info.lastShowTime));
  // The interval counts as over on the exact millisecond: with 30000, an elapsed 29999 is refused
  // and 30000 passes.
  if (now - info.lastShowTime < info.interval) return false;
  if (!IsInterstitialAdReady(kInterstitialPlacement)) {
    TrackBoth("WatchISNotPrepared", {{"name", GetAdsPlaceName(place)}});
    engine::Log::Info("AdsManager showInterstitial place:" + member + ", ad not ready");
    return false;
  }
  // This gap spans all places: an interstitial started at Home refuses one at Pass 4000 ms later,
  // even if Pass has waited out its own interval.
  if (now - lastInterstitialTime < kInterstitialGapMs) {
    engine::Log::Info("AdsManager showInterstitial interval less than 5 seconds");
    return false;
  }
  // OnShowVideoAdEnd also sets a 10 s quiet time, which normally covers these 5 s; this check
  // still holds when a later DisableInterstitialWithTime call has shortened that time.
  if (now - lastRewardedTime < kInterstitialGapMs) {
    engine::Log::Info("AdsManager showInterstitial rewarded video disable interstitial 5 seconds");
    return false;
  }
  // The request counts from here on. All state is written before the Java call, so a finish event
  // finds the place and the end action already stored.
  info.lastShowTime = now;
  engine::Log::Info("AdsManager showInterstitial place:" + member + " showed");
  lastInterstitialTime = now;
  currentPlace = place;
  TrackBoth("WatchISSourceStart", {{"name", GetAdsPlaceName(place)}, {"game", AppConstant::CurrentGameName}});
  enabledInterstitialAd = false;
  interstitialFinishAction = std::move(endCallback);
  AndroidUtils::Instance()->CallStatic("showInterstitalAd", {std::string(kInterstitialPlacement)});
  return true;
}

bool AdsManager::IsInterstitialDisabled() const { return disableInterstitialTime - engine::Clock::NowMs() > 0; }

// Replaces the earlier deadline instead of extending it: 60 followed 5 s later by 10 ends 15 s
// after the first call, and 0 ends the quiet time at once.
void AdsManager::DisableInterstitialWithTime(int64_t seconds) {
  disableInterstitialTime = engine::Clock::NowMs() + seconds * 1000;
}

void AdsManager::EnabledInterstitial(bool enabled) { enabledInterstitialAd = enabled; }

// Only the place's own interval restarts; the 5 s gap between interstitials is unaffected, and a
// place without an entry is ignored.
void AdsManager::SetInterstitialShowed(AdsPlace place) {
  auto it = adPlaceMap.find(place);
  if (it != adPlaceMap.end()) it->second.lastShowTime = engine::Clock::NowMs();
}

bool AdsManager::IsInterstitialAdReady(const std::string& placement) {
  return Yes(AndroidUtils::Instance()->CallStaticReturnInt("isInterstitialAdReady", {placement}));
}

// [SECTION] banners, native ads, videos

void AdsManager::ShowBannerAd(const std::string& placement) {
  if (IsShowBannerAds(placement)) return;
  AndroidUtils::Instance()->CallStatic("showBannerAd", {placement});
}

bool AdsManager::IsShowBannerAds(const std::string& placement) {
  return Yes(AndroidUtils::Instance()->CallStaticReturnInt("isShowBannerAd", {placement}));
}

void AdsManager::RemoveBannerAd(const std::string& placement) {
  AndroidUtils::Instance()->CallStatic("removeBannerAd", {placement});
}

bool AdsManager::IsShowNativeAd(const std::string& placement) {
  return Yes(AndroidUtils::Instance()->CallStaticReturnInt("isShowNativeAd", {placement}));
}

void AdsManager::ShowNativeAd(const std::string& placement, int /*x*/, int /*y*/) { IsShowNativeAd(placement); }

void AdsManager::RemoveNativeAd(const std::string& placement) { IsShowNativeAd(placement); }

bool AdsManager::IsRewardVideoReady() {
  return Yes(AndroidUtils::Instance()->CallStaticReturnInt("isRewardVideoReady"));
}

void AdsManager::ShowRewardVideoAd(const std::string& placement) {
  if (!IsRewardVideoReady()) return;
  // Closed only once a video is known to be ready, since it is the end event of a video that opens
  // the gate again.
  enabledInterstitialAd = false;
  AndroidUtils::Instance()->CallStatic("showRewardVideoAd", {placement});
}

std::string AdsManager::GetAdsPlaceName(AdsPlace place) {
  switch (place) {
    case AdsPlace::Pass: return "pass";
    case AdsPlace::Home: return "home";
    case AdsPlace::BackGround: return "background";
    case AdsPlace::Refresh: return "refresh";
  }
  // Reached for AdsPlace{0}, for instance when an interstitial finishes before ShowInterstitial
  // has ever set currentPlace.
  return "default";
}

// [SECTION] events from the Java side

void AdsManager::OnAdStart() { PauseAudio(); }

// Moves the place's lastShowTime from the request to the closing time: with a 60 s interval, an ad
// open for 30 s allows the next one there 90 s after it was requested.
void AdsManager::OnAdFinished(const std::string& str) {
  InterstitialReturnInfo info;
  std::string error;
  // The ad has closed whatever its payload says; dropping the message would block
  // interstitials, keep the music paused and never run the waiting end action.
  if (!InterstitialReturnInfo::FromJson(str, info, error)) {
    engine::Log::Error("AdsManager OnAdFinished: unreadable payload, channel unknown: " + error);
  }
  engine::Log::Info("channel :" + info.channelName + " show interstitial ads finished");
  if (IAdListener* l = GetAdListener()) l->OnInterstitialAdEnd(info.channelName);
  if (interstitialFinishAction) {
    // Taken out and cleared before the call, so a repeated finish event cannot run it twice.
    std::function<void()> action = std::move(interstitialFinishAction);
    interstitialFinishAction = nullptr;
    action();
  }
  // An interstitial the game did not ask for has no place record to update.
  if (auto it = adPlaceMap.find(currentPlace); it != adPlaceMap.end()) it->second.lastShowTime = engine::Clock::NowMs();
  TrackBoth("WatchISSourceEnd", {{"name", GetAdsPlaceName(currentPlace)}, {"game", AppConstant::CurrentGameName}});
  // Opened after the listener and the end action, so an interstitial requested from either still
  // meets the gate that ShowInterstitial closed.
  enabledInterstitialAd = true;
  ResumeAudio();
}

void AdsManager::OnVideoAdFinished(const std::string& str) {
  engine::Log::Info("NativeCallBack OnVideoAdFinished");
  VideoReturnInfo info;
  std::string error;
  if (!VideoReturnInfo::FromJson(str, info, error)) {
    engine::Log::Error("AdsManager OnVideoAdFinished: payload ignored: " + error);
    return;
  }
  // The flag is inverted: the listener gets true for a video that was not skipped.
  if (IAdListener* l = GetAdListener()) l->OnRewardedVideoFinished(!info.isSkipped);
}

void AdsManager::OnShowVideoAdBegin() {
  engine::Log::Info("AdsManager OnShowVideoAdBegin");
  if (IAdListener* l = GetAdListener()) {
    engine::Log::Info("AdsManager OnShowVideoAdBegin 2");
    l->OnShowVideoAdBegin();
  }
  PauseAudio();
}

// Ends the video whether or not OnVideoAdFinished could read its payload, so the gate and the
// music do not depend on that message.
void AdsManager::OnShowVideoAdEnd() {
  engine::Log::Info("AdsManager OnShowVideoAdEnd");
  if (IAdListener* l = GetAdListener()) l->OnShowVideoAdEnd();
  enabledInterstitialAd = true;
  DisableInterstitialWithTime(kQuietAfterVideoSeconds);
  lastRewardedTime = engine::Clock::NowMs();
  ResumeAudio();
}

// [SECTION] audio

void AdsManager::PauseAudio() {
  canResume = false;
  // The effects switch decides for the music too: when it is off, the music plays on and
  // ResumeAudio has nothing to resume.
  if (!AudioPlayer::IsEffectOn()) return;
  canResume = true;
  AudioPlayer::Instance()->StopAllEffects();
  AudioPlayer::Instance()->PauseMusics();
}

void AdsManager::ResumeAudio() {
  if (canResume) AudioPlayer::Instance()->ResumeMusics();
  // Cleared so that a second end event without a new pause does not resume the music again.
  canResume = false;
}
