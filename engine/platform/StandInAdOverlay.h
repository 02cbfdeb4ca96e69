#pragma once
// [SECTION] StandInAdOverlay: draws the desktop stand-in SDK's advertisements over the game, as
// the real SDK's views would sit over it, and takes the touches and the back key they get.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/System.h"
#include "engine/input/InputCapture.h"
#include "engine/native/StandInAdView.h"

namespace engine {

class StandInSdk;
class Texture;

/// A banner strip at the bottom, a full-screen interstitial with a countdown and a close button,
/// a rewarded video with a countdown and a skip button, and its end card, all in the game picture.
/// While a full-screen ad is up it holds every finger as a phone's ad view would: fingers already
/// down are cancelled for the game, and a finger that goes down on the ad is the ad's until it
/// ends, wherever it moves and even after the ad has closed. A press that begins and ends on an
/// enabled button presses it, however long it lasts. Back closes an ad that may close; while a
/// full-screen ad is up the game never sees back.
class StandInAdOverlay : public System, public InputCapture {
 public:
  /// Height of the banner strip at the bottom of the 720-wide canvas; dialogs keep above it.
  static constexpr float kBannerHeight = 100;  // canvas units

  /// sdk returns the stand-in in use, or nullptr (nothing is drawn then).
  explicit StandInAdOverlay(std::function<StandInSdk*()> sdk);
  ~StandInAdOverlay() override;
  StandInAdOverlay(const StandInAdOverlay&) = delete;
  StandInAdOverlay& operator=(const StandInAdOverlay&) = delete;

  void OnPreRender() override;

  // InputCapture: a full-screen ad takes every finger and the back key.
  bool WantsTouch(const Touch& touch) override;
  void OnCapturedTouch(const Touch& touch) override;
  bool OnBack() override;

  /// Picture rectangles (x, y, width, height in pixels; origin bottom-left) of the close and skip
  /// buttons, where they show when enabled.
  static glm::vec4 closeRect();
  static glm::vec4 skipRect();

 private:
  enum class AdButton { None, Close, Skip };
  /// The enabled button at a picture point of the ad now on screen.
  static AdButton ButtonAt(const StandInAdView& view, glm::vec2 point);
  std::shared_ptr<Texture> TextTexture(const std::string& text, int pixelSize);
  std::function<StandInSdk*()> sdk_;
  std::map<int, AdButton> pressed_;  // finger -> the button it went down on
  std::map<std::pair<std::string, int>, std::shared_ptr<Texture>> texts_;
  std::shared_ptr<Texture> white_;
};

}  // namespace engine
