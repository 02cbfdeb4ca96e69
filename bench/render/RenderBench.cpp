// bench_render: CPU cost of rendering a busy scene of the game's kind offscreen (720x1280, GL
// on whatever driver the machine has), and of the same frame with the headless renderer.
// Counters: drawCalls and triangles per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/render/DemoScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"
#include "engine/render/detail/Gl.h"

namespace {

using namespace engine;

std::unique_ptr<Window>& SharedWindow(std::string& error) {
  static std::unique_ptr<Window> w;
  static bool tried = false;
  if (!tried) {
    tried = true;
    WindowOptions o;
    o.offscreen = true;
    o.vsync = false;
    w = Window::Create(o, error);
  }
  return w;
}

void ReportStats(benchmark::State& state, const Renderer& r) {
  state.counters["drawCalls"] = r.stats().drawCalls;
  state.counters["triangles"] = r.stats().triangles;
}

// range(0): extra props along the track; range(1): quality level; range(2): 1 = wait for the GPU.
void BM_FrameGl(benchmark::State& state) {
  std::string error;
  auto& window = SharedWindow(error);
  if (!window) {
    state.SkipWithError(("no GL window: " + error).c_str());
    return;
  }
  Log::SetStderr(false);
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(1)), true);
  Engine::Create();
  auto backend = RenderBackend::CreateGl(*window, error);
  if (!backend) {
    Engine::Shutdown();
    state.SkipWithError(error.c_str());
    return;
  }
  Renderer& r = Engine::Get().AddSystem<Renderer>(std::move(backend));
  r.autoPresent = false;
  renderdemo::DemoOptions opt;
  opt.extraProps = static_cast<int>(state.range(0));
  renderdemo::DemoScene scene = renderdemo::BuildDemoScene(opt);
  const bool finish = state.range(2) != 0;
  float t = 0;
  for (int i = 0; i < 30; ++i) {  // warm up: uploads, particles in the air, a trail
    renderdemo::AnimateDemo(scene, t += 1.0f / 60.0f);
    Engine::Get().RunFrame(1.0f / 60.0f);
  }
  glFinish();
  for (auto _ : state) {
    renderdemo::AnimateDemo(scene, t += 1.0f / 60.0f);
    Engine::Get().RunFrame(1.0f / 60.0f);
    if (finish) glFinish();
  }
  glFinish();
  ReportStats(state, r);
  Engine::Shutdown();
  QualitySettings::Reset();
  Log::SetStderr(true);
}
BENCHMARK(BM_FrameGl)
    ->ArgNames({"props", "quality", "finish"})
    ->Args({0, 3, 0})
    ->Args({200, 3, 0})
    ->Args({200, 3, 1})
    ->Args({200, 0, 1})
    ->Args({200, 5, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same frame with the headless renderer: collection, culling, geometry and statistics only.
void BM_FrameNull(benchmark::State& state) {
  Log::SetStderr(false);
  Screen::Set(720, 1280);
  Engine::Create();
  Renderer& r = Engine::Get().AddSystem<Renderer>(RenderBackend::CreateNull());
  renderdemo::DemoOptions opt;
  opt.extraProps = static_cast<int>(state.range(0));
  renderdemo::DemoScene scene = renderdemo::BuildDemoScene(opt);
  float t = 0;
  for (int i = 0; i < 30; ++i) {
    renderdemo::AnimateDemo(scene, t += 1.0f / 60.0f);
    Engine::Get().RunFrame(1.0f / 60.0f);
  }
  for (auto _ : state) {
    renderdemo::AnimateDemo(scene, t += 1.0f / 60.0f);
    Engine::Get().RunFrame(1.0f / 60.0f);
  }
  ReportStats(state, r);
  Engine::Shutdown();
  Log::SetStderr(true);
}
BENCHMARK(BM_FrameNull)->ArgNames({"props"})->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

// A finish firework: simulating and building quads for n particles.
void BM_Particles(benchmark::State& state) {
  Log::SetStderr(false);
  Engine::Create();
  SceneObject* o = SceneObject::Create("Fx");
  ParticleSystem* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->maxParticles = static_cast<int>(state.range(0));
  ps->startLifetime = {1000, 1000};
  ps->Emit(ps->maxParticles);
  DynamicGeometry geo;
  ViewInfo view;
  for (auto _ : state) {
    ps->Simulate(1.0f / 60.0f);
    geo.Clear();
    benchmark::DoNotOptimize(ps->BuildGeometry(view, geo));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Engine::Shutdown();
  Log::SetStderr(true);
}
BENCHMARK(BM_Particles)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
