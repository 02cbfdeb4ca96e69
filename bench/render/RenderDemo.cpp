// render_demo OUT.png [frames]: renders the demo scene offscreen (720x1280) and writes a PNG.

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
    std::fprintf(stderr, "usage: render_demo OUT.png [frames] [quality 0..5]\n");
    return 2;
  }
  const int frames = argc > 2 ? std::atoi(argv[2]) : 40;
  if (argc > 3) engine::QualitySettings::SetQualityLevel(std::atoi(argv[3]), true);
  engine::WindowOptions wo;
  wo.offscreen = true;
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
    renderdemo::DrawDemoOverlay();
    engine::Engine::Get().RunFrame(1.0f / 60.0f);
  }
  renderdemo::DrawDemoOverlay();
  const bool ok = engine::Renderer::Get()->SaveScreenshot(argv[1], error);
  if (!ok) engine::Log::Error("render_demo: " + error);
  engine::Engine::Shutdown();
  return ok ? 0 : 1;
}
