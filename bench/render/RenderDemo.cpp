// render_demo OUT.png [frames] [quality 0..5] [--windowed]: renders the demo scene (720x1280)
// offscreen, or in a real window with --windowed, and writes a PNG of the last frame.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/render/DemoScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: render_demo OUT.png [frames] [quality 0..5] [--windowed]\n");
    return 2;
  }
  const int frames = argc > 2 ? std::atoi(argv[2]) : 40;
  if (argc > 3) engine::QualitySettings::SetQualityLevel(std::atoi(argv[3]), true);
  const bool windowed = argc > 4 && std::string(argv[4]) == "--windowed";
  engine::WindowOptions wo;
  wo.offscreen = !windowed;
  wo.vsync = false;
  std::string error;
  auto window = engine::Window::Create(wo, error);
  if (!window) {
    engine::Log::Error("render_demo: " + error);
    return 1;
  }
  engine::Engine::Create();
  auto backend = engine::RenderBackend::CreateGl(*window, error);
  if (!backend) {
    engine::Log::Error("render_demo: " + error);
    engine::Engine::Shutdown();
    return 1;
  }
  engine::Engine::Get().AddSystem<engine::Renderer>(std::move(backend));
  renderdemo::DemoScene scene = renderdemo::BuildDemoScene();
  for (int i = 0; i < frames; ++i) {
    renderdemo::AnimateDemo(scene, static_cast<float>(i) / 60.0f);
    engine::Engine::Get().RunFrame(1.0f / 60.0f);
  }
  // The last frame goes through the frame loop's queued screenshot (before the swap).
  bool ok = false;
  engine::Renderer::Get()->RequestScreenshot(argv[1], [&](bool success, const std::string&) { ok = success; });
  struct Overlay : engine::System {
    void OnPreRender() override { renderdemo::DrawDemoOverlay(); }
  };
  engine::Engine::Get().AddSystem<Overlay>();
  renderdemo::AnimateDemo(scene, static_cast<float>(frames) / 60.0f);
  engine::Engine::Get().RunFrame(1.0f / 60.0f);
  engine::Engine::Shutdown();
  return ok ? 0 : 1;
}
