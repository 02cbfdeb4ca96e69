/*
 * Measures the base class's turn in milliseconds on the RunMetrics clock; the bot plays the same
 * with or without a metrics system.
 */
#include "app/TimedAutoplay.h"

#include <chrono>

#include "app/RunMetrics.h"
#include "engine/core/Engine.h"

namespace pomelix_app {

void TimedAutoplay::OnInput() {
  const auto start = RunMetrics::Clock::now();
  Autoplay::OnInput();
  if (auto* metrics = engine::Engine::Get().GetSystem<RunMetrics>()) {
    metrics->AddBotMs(std::chrono::duration<double, std::milli>(RunMetrics::Clock::now() - start).count());
  }
}

}  // namespace pomelix_app
