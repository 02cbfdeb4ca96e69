#pragma once
// Shared pieces of the render tests: an offscreen GL window when the machine can make one, an
// engine with a renderer, a log recorder and pixel helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace rendertest {

/// Keeps SDL video and the GL driver loaded for the whole test process. Unloading Mesa's driver
/// leaves a few of its allocations unreachable from an unmapped module, which LeakSanitizer would
/// report (and could not name for a suppression); loaded, they stay reachable.
inline void HoldVideoForProcess() {
  static const bool held = [] {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_LoadLibrary(nullptr);
    return true;
  }();
  (void)held;
}

/// Opens an offscreen window (SDL's offscreen driver, no display needed); nullptr with error
/// when no GL context can be made here.
inline std::unique_ptr<engine::Window> MakeWindow(int width, int height, std::string& error,
                                                  engine::GlApi api = engine::GlApi::Auto) {
  HoldVideoForProcess();
  engine::WindowOptions o;
  o.width = width;
  o.height = height;
  o.offscreen = true;
  o.vsync = false;
  o.api = api;
  return engine::Window::Create(o, error);
}

/// Records log lines while alive.
class LogRecorder {
 public:
  LogRecorder() {
    id_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
      lines.push_back({level, std::string(text)});
    });
  }
  ~LogRecorder() { engine::Log::RemoveSink(id_); }
  bool Contains(engine::LogLevel level, const std::string& part) const {
    for (const auto& [l, t] : lines) {
      if (l == level && t.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::pair<engine::LogLevel, std::string>> lines;

 private:
  int id_ = 0;
};

/// Engine + renderer per test; GL ones skip when the machine has no GL at all.
class RenderFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::Engine::Shutdown();  // the renderer goes before the window it draws into
    window.reset();
    engine::QualitySettings::Reset();
    engine::Screen::Set(720, 1280);
  }
  /// Headless: the null backend at a given screen size.
  void StartNull(int width = 720, int height = 1280) {
    engine::QualitySettings::Reset();
    engine::Screen::Set(width, height);
    engine::Engine::Create();
    renderer = &engine::Engine::Get().AddSystem<engine::Renderer>(engine::RenderBackend::CreateNull());
  }
  /// GL: false (and the caller skips) when no context can be made.
  bool StartGl(int width, int height, engine::GlApi api = engine::GlApi::Auto) {
    engine::QualitySettings::Reset();
    window = MakeWindow(width, height, glError, api);
    if (!window) return false;
    engine::Engine::Create();
    auto backend = engine::RenderBackend::CreateGl(*window, glError);
    if (!backend) return false;
    renderer = &engine::Engine::Get().AddSystem<engine::Renderer>(std::move(backend));
    renderer->autoPresent = false;
    return true;
  }

  std::unique_ptr<engine::Window> window;
  engine::Renderer* renderer = nullptr;
  std::string glError;
};

#define RENDERTEST_REQUIRE_GL(call) \
  if (!(call)) GTEST_SKIP() << "no GL context can be made on this machine: " << glError

/// RGBA of the pixel at (x, y) counted from the top-left, of top-row-first pixels.
inline std::array<int, 4> PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

/// Same, addressed in screen pixels (origin bottom-left) as cameras and the UI use.
inline std::array<int, 4> ScreenPixel(const std::vector<uint8_t>& rgba, int width, int height, float sx, float sy) {
  const int x = std::clamp(static_cast<int>(sx), 0, width - 1);
  const int y = std::clamp(height - 1 - static_cast<int>(sy), 0, height - 1);
  return PixelAt(rgba, width, x, y);
}

inline int ColorDistance(const std::array<int, 4>& a, const std::array<int, 4>& b) {
  int d = 0;
  for (int i = 0; i < 3; ++i) d = std::max(d, std::abs(a[i] - b[i]));
  return d;
}

}  // namespace rendertest
