// The pomelix binary: the game in a window, or headless for tests, bots and scenarios.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/ContentFolder.h"
#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "app/PlayerBot.h"
#include "app/RegisterGame.h"
#include "app/RunMetrics.h"
#include "app/RunnerCommands.h"
#include "app/ScenarioCommands.h"
#include "app/ScenarioDriver.h"
#include "app/StateWatch.h"
#include "app/TimedAutoplay.h"
#include "app/ViewState.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/StateDump.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/storage/FolderLock.h"
#include "shell/GameLanguage.h"
#include "engine/storage/Prefs.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/tween/TweenSystem.h"

namespace fs = std::filesystem;
using namespace pomelix_app;

namespace {

constexpr const char* kDefaultScene = GameSetup::kFirstScene;
constexpr const char* kLockFile = "pomelix.lock";  // in the data folder, held while the game runs

fs::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "pomelix";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/pomelix";
  return fs::temp_directory_path() / "pomelix";
}

// The content folder: the flag, else the environment, else beside the binary, else where
// `cmake --install` or the .deb puts it.
ContentFolder FindContent(const std::string& flag) {
  std::string explicitDir = flag;
  if (const char* env = std::getenv("POMELIX_ASSETS"); explicitDir.empty() && env && *env) explicitDir = env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ContentFolder::Find(explicitDir, ec ? fs::path() : exe, {POMELIX_INSTALL_CONTENT_DIR, POMELIX_PACKAGE_CONTENT_DIR});
}

// STATE lines go to stdout at once: a check reading them waits on them.
void PrintLine(const std::string& line) {
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

// One frame at a time, so that the platform drives the loop: a plain loop on the desktop, the
// browser's animation frames in a page.
class FrameLoop {
 public:
  FrameLoop(const AppOptions& opt, std::string firstScene, ScenarioDriver* driver, RunMetrics* metrics)
      : opt_(opt), firstScene_(std::move(firstScene)), driver_(driver), metrics_(metrics) {}

  /// Runs one frame; false once the run is over.
  bool Step() {
    engine::Engine& eng = engine::Engine::Get();
    if (opt_.frames >= 0 && frame_ >= opt_.frames) return false;
    double dt = 1.0 / 60.0;
    if (!opt_.headless && !opt_.offscreen) {
      // Real frame time in a window, capped so that a stall does not jump the game.
      const auto now = Clock::now();
      dt = std::min(std::chrono::duration<double>(now - last_).count(), 0.1);
      last_ = now;
    }
    if (!engine::Platform::PumpEvents()) return false;
    if (metrics_) metrics_->BeginFrame();
    eng.RunFrame(dt);
    if (metrics_) metrics_->EndFrame();
    // The first scene replaces the empty one at the end of the first frame, or its load failed
    // (logged); an empty scene is nothing to run.
    if (frame_ == 0 && eng.scenes().activeScene().name() != firstScene_) {
      engine::Log::Error("start-up stopped: the first scene " + firstScene_ + " could not be loaded");
      eng.RequestQuit(1);
    }
    ++frame_;
    if (eng.quitRequested()) return false;
    if (opt_.frames < 0 && driver_ && driver_->finished()) return false;
    return true;
  }

  /// Ends the run after the last frame; the process's exit code.
  int Finish() {
    engine::Engine& eng = engine::Engine::Get();
    int code = eng.exitCode();
    // The measurements are the run's product: losing them fails the run.
    if (metrics_ && !metrics_->Close() && code == 0) code = 1;
    engine::Platform::ReportRunEnded([] { return StateJson(); }, code);
    eng.SendAppQuit();
    engine::Engine::Shutdown();
    engine::Platform::Stop();
    ViewState::Unregister();
    GameSetup::Shutdown();
    engine::Prefs::Close();
    engine::Log::Info("pomelix stopped");
    return code;
  }

 private:
  using Clock = std::chrono::steady_clock;
  AppOptions opt_;
  std::string firstScene_;
  ScenarioDriver* driver_;
  RunMetrics* metrics_;
  int frame_ = 0;
  Clock::time_point last_ = Clock::now();
};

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

  // Before the data folder: a run without content touches nothing there.
  const ContentFolder content = FindContent(opt.assetsDir);
  if (content.found.empty()) {
    engine::Log::Error(content.NotFoundMessage());
    return 1;
  }

  const fs::path dataDir = opt.dataDir.empty() ? DefaultDataDir() : fs::path(opt.dataDir);
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "E cannot create the data folder %s: %s\n", dataDir.c_str(), ec.message().c_str());
    return 1;
  }
  // Two copies on one folder would each write the whole record and the last one would win: the
  // second stops before it touches anything in the folder, its log included.
  engine::FolderLock::Outcome lockOutcome{};
  std::string lockError;
  const std::unique_ptr<engine::FolderLock> folderLock =
      engine::FolderLock::Acquire(dataDir / kLockFile, lockOutcome, lockError);
  if (lockOutcome == engine::FolderLock::Outcome::Busy) {
    engine::Log::Error("another copy of the game is running on the data folder " + dataDir.string() + " (" +
                       lockError + "); this copy stops");
    return 1;
  }
  engine::Log::SetFile((dataDir / "pomelix.log").string());
  engine::Log::Info("pomelix starting; data folder " + dataDir.string());
  // A folder that cannot hold a lock file cannot hold the store either; the store says so.
  if (!folderLock) engine::Log::Warn("data folder not locked: " + lockError);
  engine::Prefs::Open(dataDir / "prefs.db");

  engine::Log::Info("content folder " + content.found.string());
  engine::Engine& eng = engine::Engine::Create();
  engine::Resources::SetRoot(content.found);
  eng.scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
  engine::Random::Seed(opt.seed ? *opt.seed : static_cast<uint64_t>(engine::Clock::NowMs()) ^ uint64_t(getpid()));
  if (opt.clockMs) {
    engine::Clock::StartSimulated(*opt.clockMs);
  } else if (opt.headless || opt.offscreen) {
    // Fixed-step runs are not real time: the wall clock follows the game's frames, so timed
    // rules (ad intervals, trials) behave the same however fast the machine draws.
    engine::Clock::StartSimulated(engine::Clock::NowMs());
  }
  RegisterGame();
  GameSetup::Install(opt, dataDir);
  if (!opt.dumpComponents.empty()) {
    // The content tools' schema comes from here (tools/levelkit/schema.json).
    const std::string text = engine::ComponentRegistry::Get().DescribeText();
    bool written = true;
    if (opt.dumpComponents == "-") {
      written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    } else {
      std::ofstream out(opt.dumpComponents, std::ios::binary | std::ios::trunc);
      out << text;
      out.close();
      written = static_cast<bool>(out);
    }
    if (!written) engine::Log::Error("--dump-components: cannot write " + opt.dumpComponents);
    engine::Engine::Shutdown();
    GameSetup::Shutdown();
    return written ? 0 : 1;
  }
  ViewState::Register();
  if (!GameSetup::LoadTerms()) {
    engine::Engine::Shutdown();
    return 1;
  }
  if (!opt.language.empty()) GameLanguage::Choose(opt.language);

  // The script driver comes first so that its touches are seen in the same frame.
  ScenarioDriver* driver = nullptr;
  if (!opt.scriptFile.empty()) {
    std::string text;
    // A folder opens as an empty stream, which would run as an empty script.
    if (std::error_code dirError; fs::is_directory(opt.scriptFile, dirError)) {
      engine::Log::Error("script: " + opt.scriptFile + " is a folder, not a file");
      engine::Engine::Shutdown();
      return 2;
    }
    if (!engine::ReadFileText(opt.scriptFile, text, error, engine::RegularFile::kScriptBytes)) {
      engine::Log::Error("script: " + error);
      engine::Engine::Shutdown();
      return 2;
    }
    driver = &eng.AddSystem<ScenarioDriver>();
    InstallRunnerCommands(*driver, PrintLine);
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
  if (opt.autoplay && opt.bot == BotKind::Player) {
    eng.AddSystem<PlayerBot>(botQuits);
  } else if (opt.autoplay && opt.metricsFile.empty()) {
    eng.AddSystem<Autoplay>(botQuits);
  } else if (opt.autoplay) {
    eng.AddSystem<TimedAutoplay>(botQuits);
  }

  engine::PlatformOptions platform;
  platform.headless = opt.headless;
  platform.width = opt.width;
  platform.height = opt.height;
  platform.fitDisplay = !opt.screenGiven;
  platform.iconResource = GameSetup::kIconPath;
  platform.fullscreen = opt.fullscreen;
  platform.offscreen = opt.offscreen;
  if (!engine::Platform::Start(platform, error)) {
    engine::Log::Error("cannot open the game window: " + error + " (try --headless or --offscreen)");
    engine::Engine::Shutdown();
    return 1;
  }
  GameSetup::InstallOverlays(opt);
  if (opt.stateChanges) {
    eng.AddSystem<StateWatch>(PrintLine);
  }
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
  // The loop's state lives on the heap: in the browser main() returns before the first frame.
  auto run = std::make_shared<FrameLoop>(opt, firstScene, driver, metrics);
  return engine::Platform::RunLoop([run] { return run->Step(); }, [run] { return run->Finish(); });
}
