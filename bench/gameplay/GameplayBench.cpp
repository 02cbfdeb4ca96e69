// Headless costs of the game itself: a frame of the busiest shipped level (game logic, physics,
// UI layout, tweens; the bot steering through the same touches as a finger, timed apart), the
// build of a level (scene load to the first running frame), and one cut of the body.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/RegisterGame.h"
#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/native/NativeBridgeDouble.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/templates/ObjectTemplate.h"
#include "flow/GameMan.h"
#include "gameplay/FruitLevelComponent.h"
#include "gameplay/PomelixGameView.h"
#include "services/AdsManager.h"
#include "services/AndroidUtils.h"
#include "shell/AppConstant.h"

namespace {

using Clock = std::chrono::steady_clock;
using Pomelix::GameMan;
using Pomelix::GameStep;
using Pomelix::PomelixGameView;

/// The bot, with the time it takes kept apart from the frame's.
class TimedAutoplay : public pomelix_app::Autoplay {
 public:
  TimedAutoplay() : Autoplay(false) {}
  void OnInput() override {
    const auto t0 = Clock::now();
    Autoplay::OnInput();
    last = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  double last = 0;  // ms of this frame's OnInput
};

/// The engine as the headless runner makes it, the title selected, tables and a new player.
class Game {
 public:
  explicit Game(bool withBot = true) {
    engine::Log::SetStderr(std::getenv("BENCH_LOG") != nullptr);
    engine::Prefs::Close();
    engine::Clock::Freeze(1798020000000);
    engine::Random::Seed(7);
    engine::Engine& e = engine::Engine::Create();
    engine::Resources::SetRoot(POMELIX_ASSETS_DIR);
    e.scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
    static const bool registered = [] {
      pomelix_app::RegisterGame(pomelix_app::GameLayer::Gameplay);
      return true;
    }();
    (void)registered;
    AndroidUtils::InstallBridge(std::make_unique<engine::NativeBridgeDouble>());
    if (withBot) bot = &e.AddSystem<TimedAutoplay>();
    engine::PlatformOptions options;
    options.headless = true;
    std::string error;
    engine::Platform::Start(options, error);
    AppConstant::GamePrefix = "Pomelix/";
    AppConstant::ScenePrefix = "Pomelix_";
    AppConstant::CurrentGameName = "Pomelix";
    Pomelix::ConfigMan::Instance()->Reload();
    Pomelix::PlayerMan::Instance()->InitData();
    AdsManager::Instance()->Init(30);
  }
  ~Game() {
    engine::Engine::Shutdown();
    engine::Platform::Stop();
    AndroidUtils::InstallBridge(nullptr);
    engine::Resources::Clear();
    engine::Clock::UseSystem();
  }
  /// Loads the level and runs until its view has started; returns the view.
  PomelixGameView* Load(int level) {
    Pomelix::PlayerMan::Instance()->ForceSetLevel(level);
    engine::Engine::Get().scenes().LoadScene("Pomelix_GameScene");
    for (int i = 0; i < 10; ++i) {
      engine::Engine::Get().RunFrame(1.0 / 60);
      PomelixGameView* v = PomelixGameView::Current();
      if (v && v->level()) return v;
    }
    return nullptr;
  }
  TimedAutoplay* bot = nullptr;
};

/// The shipped level with the most colliders.
int BusiestLevel(Game& game, size_t* colliders) {
  int best = 1;
  size_t most = 0;
  for (int level = 1; level <= Pomelix::ConfigMan::Instance()->GetMaxLevel(); ++level) {
    PomelixGameView* v = game.Load(level);
    if (!v) continue;
    std::vector<engine::Collider*> all;
    v->level()->sceneObject().GetComponentsInChildren(all, true);
    if (all.size() > most) {
      most = all.size();
      best = level;
    }
  }
  if (colliders) *colliders = most;
  return best;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * double(v.size() - 1) + 0.5))];
}

// Every frame of the busiest level from the start swipe to the win, played by the bot.
void BM_BusiestLevelFrame(benchmark::State& state) {
  Game game;
  size_t colliders = 0;
  const int level = BusiestLevel(game, &colliders);
  std::vector<double> frame, botMs;
  int won = 0, runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PomelixGameView* v = game.Load(level);
    state.ResumeTiming();
    if (!v) {
      state.SkipWithError("the level did not build");
      return;
    }
    ++runs;
    for (int i = 0; i < 60 * 60 && v->gameStep != GameStep::Win && v->gameStep != GameStep::End; ++i) {
      const auto t0 = Clock::now();
      engine::Engine::Get().RunFrame(1.0 / 60);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (v->gameStep == GameStep::Start) {
        frame.push_back(ms - game.bot->last);
        botMs.push_back(game.bot->last);
      }
    }
    won += v->gameStep == GameStep::Win;
  }
  state.counters["level"] = level;
  state.counters["colliders"] = double(colliders);
  state.counters["won"] = won == runs ? 1 : 0;
  state.counters["frames"] = double(frame.size());
  state.counters["p50_ms"] = Percentile(frame, 0.5);
  state.counters["p99_ms"] = Percentile(frame, 0.99);
  state.counters["max_ms"] = Percentile(frame, 1.0);
  state.counters["bot_p50_ms"] = Percentile(botMs, 0.5);
  state.counters["bot_p99_ms"] = Percentile(botMs, 0.99);
}
BENCHMARK(BM_BusiestLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The game scene loaded and the level built, to its first running frame (the scene reload
// between levels).
void BM_LevelBuild(benchmark::State& state) {
  Game game(false);
  const int level = static_cast<int>(state.range(0));
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    PomelixGameView* v = game.Load(level);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (!v) state.SkipWithError("the level did not build");
  }
  state.counters["p50_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
}
BENCHMARK(BM_LevelBuild)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(30);

// One side cut of a whole body: the slicer, the new piece's components and its first bounds.
void BM_SideCut(benchmark::State& state) {
  Game game(false);
  PomelixGameView* v = game.Load(4);
  if (!v) {
    state.SkipWithError("the level did not build");
    return;
  }
  v->gameStep = GameStep::Start;
  engine::SceneObject* wall = engine::SceneObject::Create("Wall");
  wall->tag = "Obstacle";
  wall->AddComponent<engine::BoxCollider>()->size = {1.5f, 1, 0.4f};
  std::vector<engine::Ref<engine::SceneObject>> leftovers;
  std::vector<double> cutUs;
  for (auto _ : state) {
    state.PauseTiming();
    // The cut leaves the old body and the cut-off piece behind: clear them away.
    for (auto& o : leftovers) {
      if (engine::SceneObject* p = o.get()) engine::Destroy(p);
    }
    leftovers.clear();
    // The frame runs with the wall out of the way: the timed call is the only cut.
    v->gameStep = GameStep::TapToStart;
    wall->transform().SetPosition({100, 0.5f, 0});
    v->CreatePlayer();
    engine::Engine::Get().RunFrame(1.0 / 60);
    wall->transform().SetPosition({0.8f, 0.5f, 0});
    v->gameStep = GameStep::Start;
    const size_t before = engine::Engine::Get().scenes().activeScene().roots().size();
    leftovers.emplace_back(v->player.get());
    state.ResumeTiming();
    const auto t0 = Clock::now();
    v->SlicePlayer(wall);
    benchmark::DoNotOptimize(v->GetPlayerBounds());
    cutUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    state.PauseTiming();
    if (v->GetPlayerBounds().size.x > 1.0f) {
      state.SkipWithError("the body was not cut");
      return;
    }
    const auto& roots = engine::Engine::Get().scenes().activeScene().roots();
    for (size_t i = before; i < roots.size(); ++i) {
      if (&roots[i]->sceneObject() != v->player.get()) leftovers.emplace_back(&roots[i]->sceneObject());
    }
    state.ResumeTiming();
  }
  state.counters["p50_us"] = Percentile(cutUs, 0.5);
  state.counters["p99_us"] = Percentile(cutUs, 0.99);
}
BENCHMARK(BM_SideCut)->Unit(benchmark::kMicrosecond)->Iterations(400);

// The scene-level slicer alone on the body (two placed pieces with their meshes and renderers).
void BM_ObjectSlicerOnTheBody(benchmark::State& state) {
  Game game(false);
  PomelixGameView* v = game.Load(4);
  if (!v || !v->player) {
    state.SkipWithError("the level did not build");
    return;
  }
  engine::SceneObject& body = *v->player;
  for (auto _ : state) {
    auto pieces = v->ShatterObject(body, {{0.2f, 0, 0}, {-1, 0, 0}}, v->sliceMaterial);
    state.PauseTiming();
    for (engine::SceneObject* p : pieces) engine::Destroy(p);
    engine::Engine::Get().RunFrame(1.0 / 60);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ObjectSlicerOnTheBody)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
