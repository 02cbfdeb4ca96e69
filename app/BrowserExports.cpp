// What the page (engine/platform/web) asks the running game, for window.pomelix: the state line,
// and where a button is. Called between frames.

#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/RunnerCommands.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiSystem.h"

namespace {

// Answers live until the next call of the same export.
const char* Keep(std::string& slot, std::string text) {
  slot = std::move(text);
  return slot.c_str();
}

}  // namespace

/// The JSON of a STATE line.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pomelix_state() {
  static std::string json;
  return Keep(json, pomelix_app::StateJson());
}

/// {"screen": [width, height], "at": [x, y]} for the active UI object at objectPath (screen
/// pixels, origin bottom-left), or "null" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pomelix_locate(const char* objectPath) {
  static std::string json;
  auto* ui = engine::Engine::Get().GetSystem<engine::UiSystem>();
  const auto at = ui ? ui->ScreenCenterOf(objectPath) : std::nullopt;
  if (!at) return Keep(json, "null");
  return Keep(json, nlohmann::json{{"screen", {engine::Screen::width(), engine::Screen::height()}},
                                   {"at", {at->x, at->y}}}.dump());
}
