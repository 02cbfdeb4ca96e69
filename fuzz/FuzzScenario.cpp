// Fuzz target: scenario scripts (JSON lines) read by the scenario driver, with the runner's
// command handlers (headless: a screenshot is skipped), then run for a few frames so that early
// commands execute.

#include <cstddef>
#include <cstdint>
#include <string>


#include "app/RunnerCommands.h"
#include "app/ScenarioDriver.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "fuzz/FuzzEnv.h"

using pomelix_app::ScenarioDriver;
using pomelix_fuzz::FuzzEnv;

namespace {

constexpr int kFrames = 30;                     // half a second of script time
constexpr int64_t kStartMs = 1'798'000'000'000;  // a fixed wall clock, so runs repeat

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnv::Init("scenario");
  engine::Engine& engine = engine::Engine::Create();
  engine::Clock::StartSimulated(kStartMs);
  ScenarioDriver& driver = engine.AddSystem<ScenarioDriver>();
  // The runner's own handlers; a dump line is built and dropped instead of printed.
  pomelix_app::InstallRunnerCommands(driver, nullptr);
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
