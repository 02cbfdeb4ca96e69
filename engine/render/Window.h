#pragma once
// [SECTION] Window: the SDL2 window and its OpenGL ES 3.0 (or GL 3.3 core) context.
//
// The window does not poll SDL events; the platform layer pumps them and hands window events
// to HandleEvent. Screen (engine/core) follows the drawable size in pixels: the whole drawable,
// or the 9:16 picture letterboxed in it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

/// Which GL flavour a context speaks; shaders get a matching preamble.
enum class GlApi { Auto, Es3, Core33 };

/// How the window is made. Defaults: the game's portrait 720x1280, resizable, vsync on.
struct WindowOptions {
  std::string title = "Pomelix";
  int width = 720;            // window size in screen coordinates
  int height = 1280;
  bool resizable = true;
  bool fullscreen = false;    // desktop-sized fullscreen
  bool vsync = true;
  int msaaSamples = 0;        // samples of the window's own framebuffer (0 = none)
  bool offscreen = false;     // SDL's offscreen video driver (EGL pbuffer): no display needed
  bool hidden = false;        // create without showing (tests under a real display)
  bool fitDisplay = false;    // ignore width x height: the largest 9:16 window that fits the display's usable area, centred
  bool letterbox = false;     // Screen is the 9:16 picture centred in the drawable, not the whole drawable
  std::vector<uint8_t> iconRgba;  // window icon, RGBA8 rows top first; empty for none
  int iconSize = 0;               // the icon's width = height, pixels
  GlApi api = GlApi::Auto;    // Auto: ES 3.0 first, then GL 3.3 core
};

/// One window with a current GL context. Must outlive every renderer drawing into it.
class Window {
 public:
  /// Opens the window and makes its context current; nullptr with error set when SDL or the
  /// driver cannot give one (e.g. SDL_VIDEODRIVER=dummy, no display).
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Handles an event of this window (size changes update Screen); true when it was one.
  bool HandleEvent(const SDL_Event& event);
  /// Re-reads the drawable size and publishes it to Screen (call after any size change).
  void RefreshSize();
  /// Asks for a new window size in screen coordinates and applies it at once.
  void SetSize(int width, int height);
  /// Size in screen coordinates (points; a HiDPI drawable has more pixels).
  int width() const;
  int height() const;
  void SetFullscreen(bool fullscreen);
  bool fullscreen() const { return fullscreen_; }
  /// Turns vsync on or off; false when the driver refuses.
  bool SetVsync(bool on);
  /// Shows the back buffer.
  void Swap();

  int drawableWidth() const { return drawableWidth_; }    // pixels
  int drawableHeight() const { return drawableHeight_; }  // pixels
  GlApi api() const { return api_; }
  /// "#version ..." line and precision statements for this context's shaders.
  const char* shaderPreamble() const;
  /// Samples of the window's own framebuffer as the driver made it.
  int framebufferSamples() const { return framebufferSamples_; }
  /// Driver's GL_VERSION and GL_RENDERER strings.
  const std::string& glVersion() const { return glVersion_; }
  const std::string& glRenderer() const { return glRenderer_; }
  SDL_Window* sdlWindow() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  GlApi api_ = GlApi::Es3;
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  int framebufferSamples_ = 0;
  bool fullscreen_ = false;
  bool letterbox_ = false;
  // A window fitted to the display shrinks once more when the window manager's frame turns out
  // not to fit; the frame is known only after the window manager has framed the window.
  bool fitPending_ = false;
  int fitEventsLeft_ = 0;
  int fitArea_[4] = {0, 0, 0, 0};  // x, y, w, h of the usable display area
  void RefitToFrame();
  bool ownsVideo_ = false;   // this window initialised SDL's video subsystem
  std::string glVersion_;
  std::string glRenderer_;
};

}  // namespace engine
