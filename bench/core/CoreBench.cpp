// Engine core costs: instantiating a template, a frame of updating components, destroying objects.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Register.h"

using namespace engine;

namespace {

// The component under test: each Update moves it by axis * speed * 0.0001, whatever the frame
// time. Fields lets templates set members by name; the bench template gives speed and buddy and
// leaves axis at its default.
struct Mover : Component {
  float speed = 1;
  glm::vec3 axis{0, 1, 0};
  Ref<SceneObject> buddy;
  void Update() override { transform().Translate(axis * (speed * 0.0001f)); }
  static constexpr auto Fields =
      std::tuple{Field("speed", &Mover::speed), Field("axis", &Mover::axis), Field("buddy", &Mover::buddy)};
};

// 500 objects: 20 groups of 24 children plus the group nodes and the root.
std::string FiveHundredObjects() {
  nlohmann::json root = {{"name", "Root"}, {"children", nlohmann::json::array()}};
  int count = 1;
  // The cap of 500 shortens the last group: the root and 19 full groups make 1 + 19 * 25 = 476,
  // the last group node is 477, and 23 children fit instead of 24.
  for (int g = 0; g < 20 && count < 500; ++g) {
    nlohmann::json group = {{"name", "G" + std::to_string(g)}, {"children", nlohmann::json::array()}};
    ++count;
    for (int c = 0; c < 24 && count < 500; ++c, ++count) {
      group["children"].push_back({{"name", "C" + std::to_string(c)},
                                   {"transform", {{"position", {c, 0, g}}, {"rotation", {0, 0, 0}}, {"scale", {1, 1, 1}}}},
                                   {"components", {{{"type", "Mover"}, {"speed", 2.0}, {"buddy", "G0/C0"}}}}});
    }
    root["children"].push_back(group);
  }
  return root.dump();
}

void BM_Instantiate500(benchmark::State& state) {
  Log::SetStderr(false);
  // The template names its component by this string, so the type is registered before the template
  // is parsed and instantiated.
  RegisterComponent<Mover>("Mover");
  Engine::Create();
  std::string error;
  auto t = ObjectTemplate::Parse(FiveHundredObjects(), "bench.json", error);
  if (!t) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    SceneObject* o = Instantiate(*t);
    benchmark::DoNotOptimize(o);
    // Only Instantiate is timed. The cleanup needs a frame because destroyed objects are freed at
    // its end; without it they would pile up from one iteration to the next.
    state.PauseTiming();
    Destroy(o);
    Engine::Get().RunFrames(1);
    state.ResumeTiming();
  }
  Engine::Shutdown();
}
BENCHMARK(BM_Instantiate500)->Unit(benchmark::kMicrosecond);

void BM_Frame1000Components(benchmark::State& state) {
  Log::SetStderr(false);
  Engine::Create();
  for (int i = 0; i < 1000; ++i) SceneObject::Create("o" + std::to_string(i))->AddComponent<Mover>();
  // Runs untimed, so that work the new components need only on their first frame stays out of the
  // figures.
  Engine::Get().RunFrames(1);
  for (auto _ : state) Engine::Get().RunFrames(1);
  Engine::Shutdown();
}
BENCHMARK(BM_Frame1000Components)->Unit(benchmark::kMicrosecond);

void BM_Destroy1000(benchmark::State& state) {
  Log::SetStderr(false);
  Engine::Create();
  for (auto _ : state) {
    // Building the 1000 objects is kept off the clock; the timed part is the Destroy calls plus
    // the frame that frees the objects, so the result includes that frame's own cost.
    state.PauseTiming();
    std::vector<SceneObject*> objs;
    for (int i = 0; i < 1000; ++i) {
      SceneObject* o = SceneObject::Create("o");
      o->AddComponent<Mover>();
      objs.push_back(o);
    }
    state.ResumeTiming();
    for (SceneObject* o : objs) Destroy(o);
    Engine::Get().RunFrames(1);  // frees them at the end of the frame
  }
  Engine::Shutdown();
}
BENCHMARK(BM_Destroy1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
