/*
 * Opens an SDL window with a GL context and keeps Screen in step with its drawable size. Create
 * starts SDL video if it is not running, tries GL flavours and sample counts until a context is
 * made, then applies icon, fit, vsync and size. Later size changes arrive through HandleEvent,
 * SetSize or SetFullscreen and end in RefreshSize, the one place here that publishes to Screen.
 * For a window fitted to the display, HandleEvent also retries RefitToFrame until the frame's size
 * is known or the tries run out.
 */
#include "engine/render/Window.h"

#include <vector>

#include <SDL.h>

#include "engine/core/Letterbox.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/detail/Gl.h"

namespace engine {
namespace {

// GLSL ES has no default float precision in fragment shaders, so this text sets one; desktop GLSL
// does not need it.
constexpr const char* kEsPreamble =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n";
constexpr const char* kCorePreamble = "#version 330 core\n";

// Must run before SDL_CreateWindow, which chooses the window's pixel format from these attributes.
// The reset clears what an earlier attempt left behind.
void SetContextAttributes(GlApi api, int samples) {
  SDL_GL_ResetAttributes();
  if (api == GlApi::Es3) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

const char* ApiName(GlApi api) { return api == GlApi::Es3 ? "OpenGL ES 3.0" : "OpenGL 3.3 core"; }

// The usable area of the first display (without panels and docks), or false when SDL has none.
bool UsableArea(SDL_Rect& area) {
  if (SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0) return true;
  Log::Warn(std::string("window: no usable display area: ") + SDL_GetError());
  return false;
}

// The largest 9:16 client area whose frame (decorations included) fits the area, centred.
SDL_Rect FitInArea(const SDL_Rect& area, int top, int left, int bottom, int right) {
  const glm::ivec2 size = Letterbox::LargestExact(area.w - left - right, area.h - top - bottom);
  // The borders come off the area first, then left and top are added back, so the result is the
  // client area's corner, not the frame's. With a 1920x1040 area at 0,0, a 40-pixel top border and
  // a size of 558x992, x is 1362 / 2 = 681 and y is 40 + 8 / 2 = 44.
  return {area.x + left + (area.w - left - right - size.x) / 2, area.y + top + (area.h - top - bottom - size.y) / 2,
          size.x, size.y};
}

void SetIcon(SDL_Window* window, const WindowOptions& o) {
  if (o.iconRgba.empty()) return;
  // SDL reads iconSize full rows straight from this buffer, so its length must match exactly: a
  // 64-pixel icon needs 16384 bytes.
  if (o.iconSize <= 0 || o.iconRgba.size() != size_t(o.iconSize) * size_t(o.iconSize) * 4) {
    Log::Error("window: icon pixels do not make a " + std::to_string(o.iconSize) + "-pixel square; no icon");
    return;
  }
  // The surface borrows the option's pixels instead of copying them. SDL_SetWindowIcon makes its
  // own copy, so the surface can be freed right after.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(o.iconRgba.data()), o.iconSize,
                                                         o.iconSize, 32, o.iconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) {
    Log::Error(std::string("window: icon not set: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
  // Made first so that an early return lets the destructor release just what has been recorded in
  // it by then.
  std::unique_ptr<Window> w(new Window());
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // The driver is chosen while the subsystem starts, so the hint has to come first; override
    // priority also beats the SDL_VIDEODRIVER environment variable.
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot start SDL video: ") + SDL_GetError();
      return nullptr;
    }
    w->ownsVideo_ = true;
  } else if (const char* driver = SDL_GetCurrentVideoDriver();
             options.offscreen && (!driver || SDL_strcmp(driver, "offscreen") != 0)) {
    // A running video subsystem keeps its driver, so an offscreen request cannot be met on another
    // one. Ordinary windows accept whichever driver is running.
    error = std::string("offscreen window asked for, but SDL video already runs on ") + (driver ? driver : "?");
    return nullptr;
  }

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.hidden || options.offscreen) flags |= SDL_WINDOW_HIDDEN;
#if defined(__EMSCRIPTEN__)
  // The canvas's drawing buffer follows the page's devicePixelRatio: sharp on phones.
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif

  std::vector<GlApi> apis;
  if (options.api == GlApi::Auto) {
    // Auto is expanded here, so api_ ends up as a concrete flavour, which shaderPreamble relies
    // on.
    apis = {GlApi::Es3, GlApi::Core33};
  } else {
    apis = {options.api};
  }
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = options.width, height = options.height;
  SDL_Rect area{};
  // In fullscreen this is the size the window comes back to.
  const bool fit = options.fitDisplay && !options.offscreen && UsableArea(area);
  // The frame's size is not known before the window exists, so this first fit assumes no borders.
  if (fit) {
    const SDL_Rect r = FitInArea(area, 0, 0, 0, 0);
    x = r.x;
    y = r.y;
    width = r.w;
    height = r.h;
  }
  std::string failures;
  for (GlApi api : apis) {
    // Drivers that refuse multisampled configs still give a plain one.
    for (int samples : {options.msaaSamples, 0}) {
      // With Auto and 4 samples the attempts are ES with 4, ES with 0, core with 4, core with 0.
      // With 0 samples the breaks below stop the second, identical attempt.
      if (samples < 0) continue;
      SetContextAttributes(api, samples);
      // Each attempt needs a new window, because the pixel format is fixed when the window is
      // created.
      SDL_Window* sw = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
      if (!sw) {
        failures += std::string(ApiName(api)) + ": " + SDL_GetError() + "; ";
        if (samples == 0) break;
        continue;
      }
      SDL_GLContext ctx = SDL_GL_CreateContext(sw);
      if (!ctx) {
        failures += std::string(ApiName(api)) + ": " + SDL_GetError() + "; ";
        SDL_DestroyWindow(sw);
        if (samples == 0) break;
        continue;
      }
      w->window_ = sw;
      w->context_ = ctx;
      w->api_ = api;
      break;
    }
    // The break above leaves just the sample loop; this one stops the search over flavours.
    if (w->window_) break;
  }
  if (!w->window_) {
    error = "no GL context: " + failures;
    if (w->ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Cleared so that the destructor, which runs on this return, does not quit the subsystem a
    // second time.
    w->ownsVideo_ = false;
    return nullptr;
  }

  SetIcon(w->window_, options);
  // A fullscreen window has no frame to make room for, so the second fit is skipped.
  if (fit && !options.fullscreen) {
    w->fitPending_ = true;
    w->fitEventsLeft_ = 64;
    w->fitArea_[0] = area.x;
    w->fitArea_[1] = area.y;
    w->fitArea_[2] = area.w;
    w->fitArea_[3] = area.h;
    w->RefitToFrame();
  }
  if (fit) {
    Log::Info("window: fits the usable display area " + std::to_string(area.w) + "x" + std::to_string(area.h) + " at " +
              std::to_string(area.x) + "," + std::to_string(area.y));
  }
  w->letterbox_ = options.letterbox;
  SDL_GL_MakeCurrent(w->window_, w->context_);
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  // Read back from the driver, since the plain fallback may have replaced the requested count.
  w->framebufferSamples_ = samples;
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString may return null, and a std::string must not be built from a null pointer.
  w->glVersion_ = version ? version : "";
  w->glRenderer_ = renderer ? renderer : "";
  w->fullscreen_ = options.fullscreen;
  // A refusal is not fatal: the window is still returned.
  w->SetVsync(options.vsync);
  // Runs after letterbox_ is set, so Screen ends up with the right picture even if the refit above
  // has already published a size.
  w->RefreshSize();
  Log::Info("window: " + std::to_string(w->drawableWidth_) + "x" + std::to_string(w->drawableHeight_) + " " +
            w->glVersion_ + " on " + w->glRenderer_ + " (" + SDL_GetCurrentVideoDriver() + ")");
  return w;
}

// Releases in reverse order of creation: the context, its window, then the video subsystem if this
// window started it.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::RefitToFrame() {
  if (!fitPending_) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  // Borders that are all zero count as not known yet. Each such try uses up one of the 64,
  // including the one made in Create; the last one ends the waiting.
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 || top + left + bottom + right == 0) {
    if (--fitEventsLeft_ <= 0) fitPending_ = false;  // no frame (no window manager): the fit stands
    return;
  }
  // Cleared before resizing, so the events caused by the new size do not refit again and later
  // resizes by the user are left alone.
  fitPending_ = false;
  const SDL_Rect area{fitArea_[0], fitArea_[1], fitArea_[2], fitArea_[3]};
  const SDL_Rect r = FitInArea(area, top, left, bottom, right);
  SDL_SetWindowSize(window_, r.w, r.h);
  SDL_SetWindowPosition(window_, r.x, r.y);
  Log::Info("window: " + std::to_string(r.w) + "x" + std::to_string(r.h) + " with its frame (" + std::to_string(top) +
            " px on top) inside the usable display area");
  RefreshSize();
}

bool Window::HandleEvent(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_)) return false;
  // Runs for every kind of event of this window, because the frame may become known with any of
  // them, not just with a size change.
  RefitToFrame();
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      RefreshSize();
      return true;
    default:
      return false;
  }
}

void Window::RefreshSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return;  // minimised: keep the last size
  drawableWidth_ = w;
  drawableHeight_ = h;
  // Passes the current dpi back in, so only the picture area changes.
  Screen::Set(letterbox_ ? Letterbox::Fit(w, h) : Letterbox::Whole(w, h), Screen::dpi());
}

void Window::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("window: refused size " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  SDL_SetWindowSize(window_, width, height);
  // Publishes the size now instead of waiting for the resize event; if that event brings another
  // size, HandleEvent corrects it.
  RefreshSize();
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warn(std::string("window: fullscreen switch failed: ") + SDL_GetError());
    return;
  }
  // Set after SDL has agreed, so a failed switch leaves fullscreen() reporting the old state.
  fullscreen_ = fullscreen;
  RefreshSize();
}

bool Window::SetVsync(bool on) {
  if (!on) return SDL_GL_SetSwapInterval(0) == 0;
  // Adaptive vsync first: a late frame tears instead of waiting a whole refresh.
  if (SDL_GL_SetSwapInterval(-1) == 0) return true;
  // Plain vsync is the fallback where the adaptive interval of -1 is not supported.
  if (SDL_GL_SetSwapInterval(1) == 0) return true;
  Log::Warn(std::string("window: vsync refused: ") + SDL_GetError());
  return false;
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

// GLSL wants #version ahead of everything but comments and blanks, so this text goes in front of
// the shader source.
const char* Window::shaderPreamble() const { return api_ == GlApi::Es3 ? kEsPreamble : kCorePreamble; }

}  // namespace engine
