// What the page (engine/platform/web) asks the running game: window.pomelix.state().

#include <emscripten.h>

#include <string>

#include "app/RunnerCommands.h"

/// The JSON of a STATE line, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pomelix_state() {
  static std::string json;
  json = pomelix_app::StateJson();
  return json.c_str();
}
