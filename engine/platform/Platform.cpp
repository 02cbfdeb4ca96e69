/*
 * Brings the engine up on a desktop, phone or browser page, feeds it window and input events, and
 * drives its frames. Start makes the window and render backend, or a null backend when headless,
 * and then adds the engine's systems; PumpEvents turns SDL events into pause, focus and input
 * calls; Stop releases the fonts and the window. These share one PlatformState, whose paused and
 * focused flags let only real changes through to the engine. RunLoop blocks until the run ends on
 * native builds, but in the browser it stores its callbacks and returns at once.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>

extern "C" {
// engine/platform/web/PlatformPage.js
void pomelix_page_run_ended(const char* stateJson, int exitCode);
}
#endif

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/resources/Resources.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// headless starts as true, so PumpEvents called before Start returns without touching SDL.
struct PlatformState {
  std::unique_ptr<Window> window;
  bool headless = true;
  bool paused = false;   // app in the background (minimised / hidden)
  bool focused = true;
};

PlatformState& S() {
  static PlatformState s;
  return s;
}

// The early return merges repeated reports: a minimise followed by a hide pauses audio and
// notifies the app once.
void SetPaused(bool paused) {
  PlatformState& s = S();
  if (s.paused == paused) return;
  s.paused = paused;
  Engine& e = Engine::Get();
  if (auto* audio = e.GetSystem<AudioSystem>()) paused ? audio->PauseAll() : audio->ResumeAll();
  e.SendAppPause(paused);
}

// Input is cancelled before the notice goes out, so code reacting to lost focus runs with that
// already done.
void SetFocused(bool focused) {
  PlatformState& s = S();
  if (s.focused == focused) return;
  s.focused = focused;
  if (!focused) Input::CancelAll();
  Engine::Get().SendAppFocus(focused);
}

// A missing or odd icon costs only the icon.
void LoadIcon(const std::string& resource, WindowOptions& w) {
  if (resource.empty()) return;
  const std::filesystem::path file = Resources::Resolve(resource, {".png"});
  std::string error;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  if (file.empty()) {
    error = "resource not found";
  } else if (PngFile::Read(file.string(), width, height, rgba, error) && width != height) {
    error = "not square (" + std::to_string(width) + "x" + std::to_string(height) + ")";
  }
  if (!error.empty()) {
    Log::Warn("platform: window icon " + resource + ": " + error + "; the window has none");
    return;
  }
  // A 64x32 picture has already returned with "not square (64x32)", so the width alone gives the
  // size here.
  w.iconRgba = std::move(rgba);
  w.iconSize = width;
}

#if defined(__EMSCRIPTEN__)
// [SECTION] The browser page: animation frames drive the loop; the page's visibility is the app's
// pause, handled when the page reports it, since a hidden page draws no frames to poll events in.

struct BrowserLoop {
  std::function<bool()> frame;
  std::function<int()> finish;
};

// The callbacks live in a static because RunLoop has returned by the time the browser calls
// BrowserFrame.
BrowserLoop& Loop() {
  static BrowserLoop loop;
  return loop;
}

void BrowserFrame() {
  BrowserLoop& loop = Loop();
  // Without a picture nothing waits for the display: a headless run takes several of its fixed
  // frames per animation frame, leaving the page time to breathe.
  constexpr double kHeadlessBudgetMs = 12;
  const double start = emscripten_get_now();
  // At least one frame runs per call. With headless frames of 5 ms, the checks see 5, 10 and 15
  // ms, so three frames run before the page gets control back.
  bool more = loop.frame();
  while (more && S().headless && emscripten_get_now() - start < kHeadlessBudgetMs) more = loop.frame();
  if (more) return;
  emscripten_cancel_main_loop();
  loop.frame = nullptr;
  // Moved to a local first, so finish may store new callbacks in Loop() without destroying the
  // function that is running. Its exit code is dropped here.
  auto finish = std::move(loop.finish);
  finish();
}

// The Chinese font travels with the page's content, cut down to the game's glyphs (scripts/web).
constexpr const char* kBundledFont = "/fonts/PomelixCJK.ttf";

// Showing the page lifts the pause but does not restore focus; that waits for SDL's focus event.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  const bool hidden = event->hidden != 0;
  if (hidden) SetFocused(false);
  SetPaused(hidden);
  return EM_FALSE;
}
#endif

}  // namespace

// On false, error comes from the window or backend creation, and none of the systems below have
// been added.
bool Platform::Start(const PlatformOptions& options, std::string& error) {
  PlatformState& s = S();
  s.headless = options.headless;
  Engine& e = Engine::Get();
  Screen::Set(options.letterbox ? Letterbox::Fit(options.width, options.height)
                                : Letterbox::Whole(options.width, options.height));
  // Android sends its back button as a key only when asked to.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

  std::unique_ptr<RenderBackend> backend;
  if (!options.headless) {
    WindowOptions w;
    w.title = options.title;
    w.width = options.width;
    w.height = options.height;
    w.fitDisplay = options.fitDisplay;
    w.letterbox = options.letterbox;
    w.fullscreen = options.fullscreen;
    w.offscreen = options.offscreen;
    w.vsync = options.vsync;
    LoadIcon(options.iconResource, w);
    // SDL reads this hint when its video subsystem starts, so it must be set before the window is
    // created.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    s.window = Window::Create(w, error);
    if (!s.window) return false;
    backend = RenderBackend::CreateGl(*s.window, error);
    if (!backend) {
      // Dropped so that window() is null again after a failed start.
      s.window.reset();
      return false;
    }
    Log::Info("platform: window " + std::to_string(s.window->drawableWidth()) + "x" +
              std::to_string(s.window->drawableHeight()) + ", " + s.window->glVersion());
  } else {
    backend = RenderBackend::CreateNull();
  }

  e.AddSystem<InputSystem>();
  e.AddSystem<UiSystem>();
  e.AddSystem<PhysicsSystem>();
  // Tweens may have been used before Start, so an existing system is kept.
  if (!e.GetSystem<TweenSystem>()) e.AddSystem<TweenSystem>();
  AudioSettings audio;
  audio.backend = options.headless ? AudioBackendKind::Null : AudioBackendKind::Sdl;
  e.AddSystem<AudioSystem>(audio);
  e.AddSystem<Renderer>(std::move(backend));
#if defined(__EMSCRIPTEN__)
  FontLibrary::SetFontPath(kBundledFont);
  if (!options.headless) {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibilityChange);
  }
#endif
  return true;
}

// In the browser, code after this call runs before the first frame, so neither callback may refer
// to the caller's locals. The 0 returned there is not finish's result.
int Platform::RunLoop(std::function<bool()> frame, std::function<int()> finish) {
#if defined(__EMSCRIPTEN__)
  Loop() = BrowserLoop{std::move(frame), std::move(finish)};
  // 0 fps: the browser's animation frame; no simulated infinite loop, so main() returns normally.
  emscripten_set_main_loop(&BrowserFrame, 0, EM_FALSE);
  return 0;
#else
  while (frame()) {
  }
  return finish();
#endif
}

// state is called only in the browser, so native builds never pay for building the text.
void Platform::ReportRunEnded(const std::function<std::string()>& state, int exitCode) {
#if defined(__EMSCRIPTEN__)
  const std::string json = state();
  pomelix_page_run_ended(json.c_str(), exitCode);
#else
  (void)state;
  (void)exitCode;
#endif
}

// Drains the whole queue even after a quit event, and returns false once one was seen.
bool Platform::PumpEvents() {
  PlatformState& s = S();
  if (s.headless) return true;
  bool keepRunning = true;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: keepRunning = false; break;
      case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
      case SDL_WINDOWEVENT:
        if (s.window) s.window->HandleEvent(ev);
        switch (ev.window.event) {
#if defined(__EMSCRIPTEN__)
          // The page's own visibility callback has handled these when they happened.
          case SDL_WINDOWEVENT_HIDDEN:
          case SDL_WINDOWEVENT_SHOWN: break;
#else
          case SDL_WINDOWEVENT_MINIMIZED:
          // Focus goes first, so input is cancelled before the app hears of the pause.
          case SDL_WINDOWEVENT_HIDDEN: SetFocused(false); SetPaused(true); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN: SetPaused(false); break;
#endif
          case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocused(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: SetFocused(false); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
        // Holding F11 toggles once; its repeats and its release go on to Input.
        if (ev.key.keysym.sym == SDLK_F11 && ev.key.repeat == 0 && s.window) {
          s.window->SetFullscreen(!s.window->fullscreen());
        } else {
          Input::HandleSdlEvent(ev);
        }
        break;
      default: Input::HandleSdlEvent(ev); break;
    }
  }
  return keepRunning;
}

void Platform::Stop() {
  // Fonts are shut down while the window still exists.
  FontLibrary::Shutdown();
  S().window.reset();
}

// Null when headless, before Start and after Stop.
Window* Platform::window() { return S().window.get(); }
bool Platform::headless() { return S().headless; }

}  // namespace engine
