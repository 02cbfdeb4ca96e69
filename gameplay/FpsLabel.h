#pragma once
// [SECTION] FpsLabel: the frame-rate display's text, and the developer's switch that shows it.

#include <string>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"

namespace engine {
class Text;
}

/// Counts the frames of each half second of real time and writes "<n> FPS" into lblFps. Whether
/// the display is shown is the debug panel's switch, kept in the key-value store under kKey.
class FpsLabel : public engine::Component {
 public:
  static inline const std::string kKey = "fps_on";  // key-value store: 1 while the display is switched on
  static constexpr double kWindow = 0.5;            // real seconds a shown rate is measured over

  engine::Ref<engine::Text> lblFps;

  /// The switch: true while the frame-rate display is to be shown.
  static bool IsShown();
  /// Stores the switch.
  static void SetShown(bool shown);
  /// Frames per second of `frames` frames in `seconds` real seconds, rounded; 0 for no time.
  static int Rate(int frames, double seconds);

  void OnEnable() override;
  void Update() override;

  static constexpr auto Fields = std::tuple{engine::Field("lblFps", &FpsLabel::lblFps)};

 private:
  int frames_ = 0;
  double seconds_ = 0;  // real time counted since the last shown rate
};
