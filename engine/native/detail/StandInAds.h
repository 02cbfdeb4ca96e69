#pragma once
// [SECTION] StandInAds: the stand-in SDK's banner, native, interstitial and rewarded-video timers.

#include <optional>
#include <string>
#include <string_view>

#include "engine/native/NativeMessageQueue.h"
#include "engine/native/StandInAdView.h"

namespace engine::detail {

/// Simulated ad inventory driven by game time. Sends the SDK's messages to `queue`, in the
/// SDK's order. Main thread only. Timings are the constants of StandInSdk.
class StandInAds {
 public:
  StandInAds(StandInAdMode mode, StandInClosing closing, NativeMessageQueue& queue);

  /// Advances every timer by `seconds` (>= 0). Events falling inside one long step happen in
  /// the order they would have with short steps.
  void Tick(double seconds);

  /// An interstitial is loaded and nothing covers the screen.
  bool IsInterstitialReady() const { return interstitial_.loaded && screen_ == StandInScreen::None; }
  /// A rewarded video is loaded and nothing covers the screen.
  bool IsVideoReady() const { return video_.loaded && screen_ == StandInScreen::None; }
  /// The banner is loaded and shown at `placement`.
  bool IsBannerShown(std::string_view placement) const;
  /// A native ad has loaded.
  bool IsNativeAdLoaded() const { return native_.loaded; }

  /// Puts the loaded interstitial on screen; ignored (logged) when none is ready.
  void ShowInterstitial(const std::string& placement);
  /// Starts the loaded rewarded video; ignored (logged) when none is ready.
  void ShowVideo(const std::string& placement);
  /// Shows the banner at `placement` once it has loaded; moves it if shown elsewhere.
  void ShowBanner(const std::string& placement);
  /// Removes the banner if it is at `placement` (or was about to be shown there).
  void RemoveBanner(const std::string& placement);

  /// Closes a closable screen; false (logged) when nothing can close now.
  bool PressClose();
  /// Leaves the playing video without the reward; false (logged) when no video plays.
  bool PressSkip();

  /// What is on screen now.
  StandInAdView View() const;

 private:
  // One ad unit that loads for a while after start-up and after each use.
  struct Loader {
    bool loaded = false;
    std::optional<double> loadLeft;  // seconds until loaded; nullopt when not loading
  };

  double NextDue() const;
  void Advance(double seconds);
  void FireDue();
  void StartLoading(Loader& loader);
  void CloseInterstitial();
  void FinishVideo();
  void LeaveVideo();
  void CloseVideo();
  void Send(std::string_view method, std::string arg);

  StandInAdMode mode_;
  StandInClosing closing_;
  NativeMessageQueue& queue_;

  Loader interstitial_, video_, banner_, native_;
  std::optional<std::string> bannerPlacement_;  // where the game wants the banner

  StandInScreen screen_ = StandInScreen::None;
  std::string placement_;
  std::optional<double> countdown_;   // seconds until the interstitial may close / the video ends
  std::optional<double> leaveTimer_;  // skip mode: seconds until the viewer leaves the video
  std::optional<double> endCard_;     // auto closing: seconds until the end card closes
};

}  // namespace engine::detail
