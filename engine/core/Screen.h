#pragma once
// [SECTION] Screen: the game picture the game draws to, in pixels, and where it sits in its surface.

#include "engine/core/Letterbox.h"

namespace engine {

/// The game's screen. width() x height() is the picture the game lays out, draws and takes touches
/// in (origin bottom-left, y up). In a window of another shape the picture is letterboxed: the
/// window (or the headless screen of --screen) is the surface, and letterbox() says where the
/// picture sits in it. Set by the window, by the platform in headless runs, and by tests.
class Screen {
 public:
  static int width();
  static int height();
  /// Dots per inch, 0 when unknown.
  static float dpi();
  /// The picture in its surface; a picture set by Set(w, h) is its whole surface.
  static const Letterbox& letterbox();
  /// A picture of width x height that fills its surface (sizes <= 0 keep the current one).
  static void Set(int width, int height, float dpi = 0.0f);
  /// A picture placed in a surface (a letterboxed window).
  static void Set(const Letterbox& picture, float dpi = 0.0f);
};

}  // namespace engine
