#pragma once
// [SECTION] StandInAdOverlay: draws the desktop stand-in SDK's advertisements over the game, as
// the real SDK's views would sit over it, and routes presses on their buttons.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/System.h"

namespace engine {

class StandInSdk;
class Texture;

/// A banner strip at the bottom, a full-screen interstitial with a countdown and a close button,
/// a rewarded video with a countdown and a skip button, and its end card. While a full-screen ad
/// is up, the game's touches are cancelled (the ad's view takes them, as on a phone).
class StandInAdOverlay : public System {
 public:
  /// Height of the banner strip at the bottom of the 720-wide canvas; dialogs keep above it.
  static constexpr float kBannerHeight = 100;  // canvas units

  /// sdk returns the stand-in in use, or nullptr (nothing is drawn then).
  explicit StandInAdOverlay(std::function<StandInSdk*()> sdk);
  ~StandInAdOverlay() override;

  void OnInput() override;
  void OnPreRender() override;

  /// Screen rectangles (x, y, width, height; origin bottom-left) of the buttons now on screen.
  glm::vec4 closeRect() const;
  glm::vec4 skipRect() const;

 private:
  std::shared_ptr<Texture> TextTexture(const std::string& text, int pixelSize);
  std::function<StandInSdk*()> sdk_;
  std::map<std::pair<std::string, int>, std::shared_ptr<Texture>> texts_;
  std::shared_ptr<Texture> white_;
};

}  // namespace engine
