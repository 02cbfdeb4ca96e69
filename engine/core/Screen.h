#pragma once
// [SECTION] Screen: size of the window (or of the headless screen) in pixels.

namespace engine {

/// The display the game draws to. Set by the window (or by --screen in headless runs).
class Screen {
 public:
  static int width();
  static int height();
  /// Dots per inch, 0 when unknown.
  static float dpi();
  static void Set(int width, int height, float dpi = 0.0f);
};

}  // namespace engine
