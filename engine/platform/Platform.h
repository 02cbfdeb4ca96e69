#pragma once
// [SECTION] Platform: the desktop, browser (and later Android) set-up of the engine's services and the SDL
// event pump. Nothing above the engine touches SDL, GL or the audio device.

#include <functional>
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
  /// Runs frame() once per display frame until it returns false, then finish(). On the desktop it
  /// returns finish()'s result. In the browser the page's animation frames drive it: it returns 0
  /// at once, and finish() runs after the last frame.
  static int RunLoop(std::function<bool()> frame, std::function<int()> finish);
  /// The run ended (its frames or levels are done, or it quit): in the browser the page shows the
  /// state (state() gives its JSON) and the exit code; nothing happens elsewhere.
  static void ReportRunEnded(const std::function<std::string()>& state, int exitCode);
  /// Closes the window and the devices.
  static void Stop();
  static Window* window();
  static bool headless();
};

}  // namespace engine
