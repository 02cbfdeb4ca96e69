// Fuzz target: scenario scripts (JSON lines) read by the scenario driver, with the runner's
// command handlers, then run for a few frames so that early commands execute.

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ScenarioDriver.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/StateDump.h"
#include "engine/core/Time.h"
#include "fuzz/FuzzEnv.h"

using nlohmann::json;
using pomelix_app::ScenarioDriver;
using pomelix_fuzz::FuzzEnv;

namespace {

constexpr int kFrames = 30;                     // half a second of script time
constexpr int64_t kStartMs = 1'798'000'000'000;  // a fixed wall clock, so runs repeat

// The same checks and effects as the runner's handlers (app/Main.cpp, which keeps them to
// itself); the dump line is built and dropped instead of printed, and a screenshot is skipped
// as in a headless run.
void InstallRunnerCommands(ScenarioDriver& driver) {
  driver.SetHandler("dump", [](const json&, std::string&) {
    json state;
    state["scene"] = engine::Engine::Get().scenes().activeScene().name();
    state["frame"] = engine::Time::frameCount();
    state["time"] = engine::Time::unscaledTime();
    for (const auto& [name, provider] : engine::StateDump::Providers()) state[name] = provider();
    (void)state.dump();
    return true;
  });
  driver.SetHandler("quit", [](const json&, std::string&) {
    engine::Engine::Get().RequestQuit(0);
    return true;
  });
  driver.SetHandler("pause", [](const json& j, std::string& error) {
    if (!j["pause"].is_boolean()) {
      error = "pause expects true";
      return false;
    }
    engine::Engine::Get().SendAppFocus(false);
    engine::Engine::Get().SendAppPause(true);
    return true;
  });
  driver.SetHandler("resume", [](const json& j, std::string& error) {
    if (!j["resume"].is_boolean()) {
      error = "resume expects true";
      return false;
    }
    engine::Engine::Get().SendAppPause(false);
    engine::Engine::Get().SendAppFocus(true);
    return true;
  });
  driver.SetHandler("screenshot", [](const json& j, std::string& error) {
    if (!j["screenshot"].is_string() || j["screenshot"].get<std::string>().empty()) {
      error = "screenshot expects a file name";
      return false;
    }
    return true;  // headless: the runner skips the shot with a warning
  });
  driver.SetHandler("clock", [](const json& j, std::string& error) {
    if (!j["clock"].is_number_integer()) {
      error = "clock expects a whole number of milliseconds";
      return false;
    }
    engine::Clock::Advance(j["clock"].get<int64_t>());
    return true;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnv::Init("scenario");
  engine::Engine& engine = engine::Engine::Create();
  engine::Clock::StartSimulated(kStartMs);
  ScenarioDriver& driver = engine.AddSystem<ScenarioDriver>();
  InstallRunnerCommands(driver);
  std::string error;
  if (!driver.Load(std::string(FuzzEnv::Text(data, size)), error)) {
    FuzzEnv::Note(error);
  } else {
    for (int frame = 0; frame < kFrames && !engine.quitRequested() && !driver.finished(); ++frame) {
      engine.RunFrame(1.0 / 60.0);
      (void)engine::Clock::NowMs();  // the game reads the wall clock every frame
    }
  }
  engine::Engine::Shutdown();
  engine::Clock::UseSystem();
  return 0;
}
