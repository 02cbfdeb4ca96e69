/*
 * Simulates ad inventory as a small state machine driven by optional countdown timers, where an
 * unset timer is not running. Tick cuts time into steps that end at the next due timer, and
 * FireDue then makes the transitions. screen_ holds the one full-screen ad: showing needs it to be
 * None, and closing returns it to None and starts the next load. Button presses and timers share
 * the same closing functions, so both send the same messages through queue_.
 */
#include "engine/native/detail/StandInAds.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/native/StandInSdk.h"

namespace engine::detail {
namespace {

// Timers count down in floating point; anything this close to zero has run out.
constexpr double kDueEpsilon = 1e-9;

// Ten steps of 0.1 s taken from 1.0 leave about 1.4e-16, not 0; the tolerance makes such a timer
// fire on the tenth step.
bool Due(const std::optional<double>& timer) { return timer && *timer <= kDueEpsilon; }

void Consume(std::optional<double>& timer, double seconds) {
  if (timer) *timer -= seconds;
}

}  // namespace

// All four units start loading at once. The queue is held by reference and must outlive this
// object.
StandInAds::StandInAds(StandInAdMode mode, StandInClosing closing, NativeMessageQueue& queue)
    : mode_(mode), closing_(closing), queue_(queue) {
  StartLoading(interstitial_);
  StartLoading(video_);
  StartLoading(banner_);
  StartLoading(native_);
}

void StandInAds::StartLoading(Loader& loader) {
  loader.loaded = false;
  // With no inventory nothing ever finishes loading.
  loader.loadLeft = mode_ == StandInAdMode::None ? std::nullopt : std::optional<double>(StandInSdk::kLoadSeconds);
}

// With auto closing and the other units loaded, Tick(8) right after ShowInterstitial runs 5 s to
// the close, 1 s to the reload, then the last 2 s in one step.
void StandInAds::Tick(double seconds) {
  double left = seconds;
  while (left > 0) {
    const double step = std::min(left, NextDue());
    Advance(step);
    left -= step;
    FireDue();
  }
}

// Infinity when no timer runs, so Tick takes all the remaining time in one step.
double StandInAds::NextDue() const {
  double next = std::numeric_limits<double>::infinity();
  for (const std::optional<double>* timer : {&interstitial_.loadLeft, &video_.loadLeft, &banner_.loadLeft,
           &native_.loadLeft, &countdown_, &leaveTimer_, &endCard_}) {
    if (*timer) next = std::min(next, **timer);
  }
  return std::max(next, 0.0);
}

void StandInAds::Advance(double seconds) {
  for (Loader* loader : {&interstitial_, &video_, &banner_, &native_}) Consume(loader->loadLeft, seconds);
  Consume(countdown_, seconds);
  Consume(leaveTimer_, seconds);
  Consume(endCard_, seconds);
}

// Each timer that comes due must be cleared here or in the function called; otherwise NextDue
// would keep returning about 0 and Tick would not end.
void StandInAds::FireDue() {
  for (Loader* loader : {&interstitial_, &video_, &banner_, &native_}) {
    if (Due(loader->loadLeft)) {
      loader->loadLeft.reset();
      loader->loaded = true;
    }
  }
  // Tested before the countdown, so leaving wins if both timers are due in the same step.
  if (screen_ == StandInScreen::RewardedVideo && Due(leaveTimer_)) {
    LeaveVideo();
  } else if (screen_ == StandInScreen::RewardedVideo && Due(countdown_)) {
    FinishVideo();
  } else if (screen_ == StandInScreen::Interstitial && Due(countdown_)) {
    // An unset countdown is what marks the interstitial as closable, for PressClose and View
    // alike. When waiting for a press, the screen simply stays.
    countdown_.reset();
    if (closing_ == StandInClosing::Auto) CloseInterstitial();
  } else if (screen_ == StandInScreen::VideoEndCard && Due(endCard_)) {
    CloseVideo();
  }
}

bool StandInAds::IsBannerShown(std::string_view placement) const {
  return banner_.loaded && bannerPlacement_ && *bannerPlacement_ == placement;
}

void StandInAds::ShowInterstitial(const std::string& placement) {
  if (screen_ != StandInScreen::None) {
    Log::Warn("java: showInterstitalAd while another ad is on screen; ignored");
    return;
  }
  if (!interstitial_.loaded) {
    Log::Warn("java: showInterstitalAd with no interstitial loaded; ignored");
    return;
  }
  // The unit is used up now, but its next load starts only when the ad closes.
  interstitial_.loaded = false;
  screen_ = StandInScreen::Interstitial;
  placement_ = placement;
  countdown_ = StandInSdk::kInterstitialSeconds;
  Send("onShowInterstitialAdStart", "");
}

void StandInAds::ShowVideo(const std::string& placement) {
  if (screen_ != StandInScreen::None) {
    Log::Warn("java: showRewardVideoAd while another ad is on screen; ignored");
    return;
  }
  if (!video_.loaded) {
    Log::Warn("java: showRewardVideoAd with no rewarded video loaded; ignored");
    return;
  }
  video_.loaded = false;
  screen_ = StandInScreen::RewardedVideo;
  placement_ = placement;
  countdown_ = StandInSdk::kVideoSeconds;
  // 3 s against the 15 s countdown, so in skip mode the viewer leaves before the video can finish.
  if (mode_ == StandInAdMode::Skip) leaveTimer_ = StandInSdk::kSkipLeaveSeconds;
  Send("onShowVideoAdBegin", "");
}

// Only records the wish, so it may come before the banner has loaded. Removal does not unload the
// banner, so showing it again needs no new wait.
void StandInAds::ShowBanner(const std::string& placement) { bannerPlacement_ = placement; }

void StandInAds::RemoveBanner(const std::string& placement) {
  if (bannerPlacement_ && *bannerPlacement_ == placement) bannerPlacement_.reset();
}

bool StandInAds::PressClose() {
  if (screen_ == StandInScreen::Interstitial && !countdown_) {
    CloseInterstitial();
    return true;
  }
  if (screen_ == StandInScreen::VideoEndCard) {
    CloseVideo();
    return true;
  }
  Log::Warn("java: close pressed while nothing can close");
  return false;
}

bool StandInAds::PressSkip() {
  // Works in every ad mode and at any moment of playback, but not on the end card.
  if (screen_ == StandInScreen::RewardedVideo) {
    LeaveVideo();
    return true;
  }
  Log::Warn("java: skip pressed while no rewarded video plays");
  return false;
}

void StandInAds::CloseInterstitial() {
  screen_ = StandInScreen::None;
  placement_.clear();
  countdown_.reset();
  StartLoading(interstitial_);
  Send("onInterstitialAdFinished", nlohmann::json{{"channelName", StandInSdk::kChannelName}}.dump());
}

void StandInAds::FinishVideo() {
  countdown_.reset();
  leaveTimer_.reset();
  screen_ = StandInScreen::VideoEndCard;
  // Without auto closing endCard_ stays unset, and the end card waits for PressClose.
  if (closing_ == StandInClosing::Auto) endCard_ = StandInSdk::kEndCardSeconds;
  Send("onVideoAdFinished", nlohmann::json{{"isSkipped", false}}.dump());
}

// Skips the end card: the finished message with isSkipped true goes out first, then CloseVideo
// sends onShowVideoAdEnd, the same order as for a full play.
void StandInAds::LeaveVideo() {
  countdown_.reset();
  leaveTimer_.reset();
  Send("onVideoAdFinished", nlohmann::json{{"isSkipped", true}}.dump());
  CloseVideo();
}

void StandInAds::CloseVideo() {
  screen_ = StandInScreen::None;
  placement_.clear();
  endCard_.reset();
  StartLoading(video_);
  Send("onShowVideoAdEnd", "");
}

void StandInAds::Send(std::string_view method, std::string arg) {
  queue_.Push({std::string(kNativeCallBackObject), std::string(method), std::move(arg)});
}

StandInAdView StandInAds::View() const {
  StandInAdView view;
  view.screen = screen_;
  view.placement = placement_;
  view.countdownSeconds = countdown_ ? std::max(*countdown_, 0.0) : 0.0;
  if (screen_ == StandInScreen::RewardedVideo) {
    // With 6 of 15 seconds left this gives 1 - 0.4 = 0.6.
    view.videoProgress = std::clamp(1.0 - view.countdownSeconds / StandInSdk::kVideoSeconds, 0.0, 1.0);
  } else if (screen_ == StandInScreen::VideoEndCard) {
    view.videoProgress = 1.0;
  }
  // Must match the conditions in PressClose, as skipEnabled must match PressSkip, or a drawn
  // button would do nothing.
  view.closeEnabled = (screen_ == StandInScreen::Interstitial && !countdown_) || screen_ == StandInScreen::VideoEndCard;
  view.skipEnabled = screen_ == StandInScreen::RewardedVideo;
  view.bannerShown = banner_.loaded && bannerPlacement_.has_value();
  view.bannerPlacement = view.bannerShown ? *bannerPlacement_ : std::string();
  view.nativeAdLoaded = native_.loaded;
  view.videoLoaded = video_.loaded;
  view.interstitialLoaded = interstitial_.loaded;
  return view;
}

}  // namespace engine::detail
