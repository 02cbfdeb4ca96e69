#pragma once
// [SECTION] Platform: the desktop (and later Android) set-up of the engine's services and the SDL
// event pump. Nothing above the engine touches SDL, GL or the audio device.

#include <memory>
#include <string>

namespace engine {

class Window;

/// How the app runs.
struct PlatformOptions {
  bool headless = false;   // no window, no GL, no sound device
  int width = 720;         // screen pixels (window size, or the headless screen)
  int height = 1280;
  bool fitDisplay = false; // a window: the largest 9:16 one that fits the display's usable area (width x height ignored)
  bool letterbox = true;   // the game picture keeps 9:16 in any window or screen, with plain bars beside it
  bool fullscreen = false;
  bool offscreen = false;  // GL without a visible window (SDL's offscreen driver)
  bool vsync = true;
  std::string title = "Pomelix";
  std::string iconResource;  // resource path of the window icon (a square PNG); empty for none
};

class Platform {
 public:
  /// Adds the engine's services in frame order (input, UI, physics, tweens, audio, renderer)
  /// and opens the window unless headless. False with error set when no window can be made.
  static bool Start(const PlatformOptions& options, std::string& error);
  /// Handles pending SDL events: touches and the mouse, the back key (Escape, AC_BACK), window
  /// size (the picture follows at once), app pause/resume and focus (minimised or hidden counts as
  /// paused), F11 fullscreen. False once the user closed it.
  static bool PumpEvents();
  /// Closes the window and the devices.
  static void Stop();
  static Window* window();
  static bool headless();
};

}  // namespace engine
