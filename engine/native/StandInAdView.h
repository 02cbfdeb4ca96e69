#pragma once
// [SECTION] StandInAdView: what the desktop stand-in SDK shows, for the renderer and the runner.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// How the stand-in's advertisements behave.
enum class StandInAdMode {
  Ready,  // every ad loads and plays to the end
  None,   // nothing ever loads: every "is ... ready/shown" query answers 0
  Skip,   // like Ready, but the viewer leaves every rewarded video early (isSkipped true)
};

/// "ready", "none" or "skip" (the runner's --ads values); nullopt for anything else.
std::optional<StandInAdMode> ParseStandInAdMode(std::string_view text);

/// Who ends a full-screen ad once it may end.
enum class StandInClosing {
  Auto,          // it closes by itself (headless and scripted runs)
  WaitForPress,  // it waits for PressClose / PressSkip (windowed runs)
};

/// The full-screen ad on screen.
enum class StandInScreen {
  None,
  Interstitial,   // counting down, then closable
  RewardedVideo,  // playing; skippable at any time
  VideoEndCard,   // the video played to the end; closable
};

/// Read-only picture of the stand-in's ads at this moment.
struct StandInAdView {
  StandInScreen screen = StandInScreen::None;
  std::string placement;         // placement the full-screen ad was shown for; empty when none
  double countdownSeconds = 0;   // seconds left until the interstitial may close or the video ends
  double videoProgress = 0;      // 0..1: how much of the rewarded video has played (1 on its end card)
  bool closeEnabled = false;     // PressClose() would close the screen now
  bool skipEnabled = false;      // PressSkip() would leave the video now
  bool bannerShown = false;      // a banner is on screen
  std::string bannerPlacement;   // where the banner is ("bottom", "top", ...); empty when none
  bool nativeAdLoaded = false;   // a native ad is available (the game only asks about it)
  bool videoLoaded = false;      // a rewarded video is loaded and may be shown
  bool interstitialLoaded = false;  // an interstitial is loaded and may be shown
};

}  // namespace engine
