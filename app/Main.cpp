// The pomelix binary: the game in a window, or headless for tests, bots and scenarios.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/Autoplay.h"
#include "app/DemoComponents.h"
#include "app/GameSetup.h"
#include "app/RunMetrics.h"
#include "app/RunnerCommands.h"
#include "app/ScenarioCommands.h"
#include "app/ScenarioDriver.h"
#include "app/TimedAutoplay.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/StateDump.h"
#include "engine/core/Time.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/platform/Platform.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RegisterUi.h"
#include "gameplay/RegisterGameplay.h"
#include "engine/storage/Prefs.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/tween/TweenSystem.h"

namespace fs = std::filesystem;
using namespace pomelix_app;

namespace {

constexpr const char* kDefaultScene = GameSetup::kFirstScene;

fs::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "pomelix";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/pomelix";
  return fs::temp_directory_path() / "pomelix";
}

fs::path FindAssets(const std::string& flag) {
  if (!flag.empty()) return flag;
  if (const char* env = std::getenv("POMELIX_ASSETS"); env && *env) return env;
  // Next to the executable or above it (build/app/pomelix -> assets/).
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  for (fs::path dir = ec ? fs::current_path() : exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "assets" / "Scenes", ec)) return dir / "assets";
    if (dir == dir.parent_path()) break;
  }
  return "assets";
}

void RegisterEverything() {
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterAudioComponents();
  RegisterDemoComponents();
  RegisterGameplayComponents();
}

}  // namespace

int main(int argc, char** argv) {
  RunMetrics::NoteProcessStart();
  AppOptions opt;
  std::string error;
  if (!ParseOptions(argc, argv, opt, error)) {
    std::fprintf(error.empty() ? stdout : stderr, "%s%s%s", error.c_str(), error.empty() ? "" : "\n",
                 UsageText().c_str());
    return error.empty() ? 0 : 2;
  }

  const fs::path dataDir = opt.dataDir.empty() ? DefaultDataDir() : fs::path(opt.dataDir);
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "E cannot create the data folder %s: %s\n", dataDir.c_str(), ec.message().c_str());
    return 1;
  }
  engine::Log::SetFile((dataDir / "pomelix.log").string());
  engine::Log::Info("pomelix starting; data folder " + dataDir.string());
  engine::Prefs::Open(dataDir / "prefs.db");

  engine::Engine& eng = engine::Engine::Create();
  const fs::path assets = FindAssets(opt.assetsDir);
  engine::Resources::SetRoot(assets);
  eng.scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
  engine::Random::Seed(opt.seed ? *opt.seed : static_cast<uint64_t>(engine::Clock::NowMs()) ^ uint64_t(getpid()));
  if (opt.clockMs) {
    engine::Clock::StartSimulated(*opt.clockMs);
  } else if (opt.headless || opt.offscreen) {
    // Fixed-step runs are not real time: the wall clock follows the game's frames, so timed
    // rules (ad intervals, trials) behave the same however fast the machine draws.
    engine::Clock::StartSimulated(engine::Clock::NowMs());
  }
  RegisterEverything();
  GameSetup::Install(opt, dataDir);
  if (!GameSetup::LoadTerms()) {
    engine::Engine::Shutdown();
    return 1;
  }

  // The script driver comes first so that its touches are seen in the same frame.
  ScenarioDriver* driver = nullptr;
  if (!opt.scriptFile.empty()) {
    std::string text;
    if (!engine::ReadFileText(opt.scriptFile, text, error, engine::RegularFile::kScriptBytes)) {
      engine::Log::Error("script: " + error);
      engine::Engine::Shutdown();
      return 2;
    }
    driver = &eng.AddSystem<ScenarioDriver>();
    InstallRunnerCommands(*driver, [](const std::string& line) {
      std::fprintf(stdout, "%s\n", line.c_str());
      std::fflush(stdout);
    });
    GameSetup::InstallScriptCommands(*driver);
    InstallPlayCommands(*driver);
    if (!driver->Load(text, error)) {
      engine::Log::Error("script " + opt.scriptFile + ": " + error);
      engine::Engine::Shutdown();
      return 2;
    }
  }

  // A headless bot quits after the last shipped level unless a level count says when to stop.
  const bool botQuits = opt.headless && opt.levels < 0;
  if (opt.autoplay && opt.metricsFile.empty()) eng.AddSystem<Autoplay>(botQuits);
  if (opt.autoplay && !opt.metricsFile.empty()) eng.AddSystem<TimedAutoplay>(botQuits);

  engine::PlatformOptions platform;
  platform.headless = opt.headless;
  platform.width = opt.width;
  platform.height = opt.height;
  platform.fullscreen = opt.fullscreen;
  platform.offscreen = opt.offscreen;
  if (!engine::Platform::Start(platform, error)) {
    engine::Log::Error("cannot open the game window: " + error + " (try --headless or --offscreen)");
    engine::Engine::Shutdown();
    return 1;
  }
  GameSetup::InstallOverlays(opt);
  // Last of the systems, so that its render marks bracket the renderer.
  RunMetrics* metrics = nullptr;
  if (!opt.metricsFile.empty() || opt.levels > 0) {
    metrics = &eng.AddSystem<RunMetrics>(opt.metricsFile, opt.levels);
    if (!metrics->ok()) {
      engine::Engine::Shutdown();
      engine::Platform::Stop();
      GameSetup::Shutdown();
      return 1;
    }
  }

  const std::string firstScene = opt.startScene.empty() ? kDefaultScene : opt.startScene;
  eng.scenes().LoadScene(firstScene);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (int frame = 0; opt.frames < 0 || frame < opt.frames; ++frame) {
    double dt = 1.0 / 60.0;
    if (!opt.headless && !opt.offscreen) {
      // Real frame time in a window, capped so that a stall does not jump the game.
      const auto now = Clock::now();
      dt = std::min(std::chrono::duration<double>(now - last).count(), 0.1);
      last = now;
    }
    if (!engine::Platform::PumpEvents()) break;
    if (metrics) metrics->BeginFrame();
    eng.RunFrame(dt);
    if (metrics) metrics->EndFrame();
    // The first scene replaces the empty one at the end of the first frame, or its load failed
    // (logged); an empty scene is nothing to run.
    if (frame == 0 && eng.scenes().activeScene().name() != firstScene) {
      engine::Log::Error("start-up stopped: the first scene " + firstScene + " could not be loaded");
      eng.RequestQuit(1);
    }
    if (eng.quitRequested()) break;
    if (opt.frames < 0 && driver && driver->finished()) break;
  }
  const int code = eng.exitCode();
  eng.SendAppQuit();
  engine::Engine::Shutdown();
  engine::Platform::Stop();
  GameSetup::Shutdown();
  engine::Prefs::Close();
  engine::Log::Info("pomelix stopped");
  return code;
}
