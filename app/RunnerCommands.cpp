/*
 * Builds the JSON picture of the game's state and installs the script commands that act on the
 * engine itself. A handler gets the whole script line and either acts and returns true, or fills
 * in the error and returns false, which makes ScenarioDriver stop the run. The state text is built
 * afresh at each call from the engine and the registered providers, so it shows the moment of the
 * call.
 */
#include "app/RunnerCommands.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "app/ScenarioDriver.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/StateDump.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

namespace pomelix_app {

std::string StateJson(const std::string& watch) {
  nlohmann::json state;
  if (!watch.empty()) state["watch"] = watch;
  engine::Engine& e = engine::Engine::Get();
  state["scene"] = e.scenes().activeScene().name();
  state["frame"] = engine::Time::frameCount();
  state["time"] = engine::Time::unscaledTime();
  // Providers write after the fixed keys, so a provider registered under a name such as "scene"
  // would replace that value.
  for (const auto& [name, provider] : engine::StateDump::Providers()) {
    const std::string text = provider();
    nlohmann::json value = engine::JsonText::Parse(text);
    // One broken part costs only itself: an excerpt of its text takes its place and the rest of
    // the line remains valid JSON.
    if (value.is_discarded()) {
      engine::Log::Error("state part " + name + " is not JSON");
      value = engine::Log::Excerpt(text);
    }
    state[name] = std::move(value);
  }
  return state.dump();
}

std::string StateLine(const std::string& watch) { return "STATE " + StateJson(watch); }

void InstallRunnerCommands(ScenarioDriver& driver, std::function<void(const std::string&)> emit) {
  using nlohmann::json;
  // The handler owns emit from here on, since it runs long after this function has returned.
  driver.SetHandler("dump", [emit = std::move(emit)](const json&, std::string&) {
    const std::string line = StateLine();
    if (emit) emit(line);
    return true;
  });
  // Each of these commands takes true; false would read as "do not", which none of them can do.
  driver.SetHandler("quit", [](const json& j, std::string& error) {
    // The driver chose this handler by its key, so the key is present in the line. The comparison
    // is by type as well: 1 is refused just like false.
    if (j["quit"] != true) {
      error = "quit expects true";
      return false;
    }
    engine::Engine::Get().RequestQuit(0);
    return true;
  });
  driver.SetHandler("pause", [](const json& j, std::string& error) {
    if (j["pause"] != true) {
      error = "pause expects true";
      return false;
    }
    // Focus goes before the pause, and resume undoes the two in reverse order.
    engine::Engine::Get().SendAppFocus(false);
    engine::Engine::Get().SendAppPause(true);
    return true;
  });
  driver.SetHandler("resume", [](const json& j, std::string& error) {
    if (j["resume"] != true) {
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
    auto* renderer = engine::Renderer::Get();
    if (!renderer || !renderer->hasGpu()) {
      engine::Log::Warn("screenshot skipped: no GPU in a headless run (use --offscreen)");
      // Returning true lets a script with screenshots run on to its end in a headless run.
      return true;
    }
    const std::string path = j["screenshot"].get<std::string>();
    // The result comes through a callback that holds its own copy of the path. A failure there is
    // logged but does not fail the script, as the handler has already returned true.
    renderer->RequestScreenshot(path, [path](bool ok, const std::string& err) {
      if (ok) {
        engine::Log::Info("screenshot " + path);
      } else {
        engine::Log::Error("screenshot " + path + " failed: " + err);
      }
    });
    return true;
  });
  driver.SetHandler("clock", [](const json& j, std::string& error) {
    // Refuses 1500.0 as well as 1.5, because both parse as floating point; negative whole numbers
    // pass.
    if (!j["clock"].is_number_integer()) {
      error = "clock expects a whole number of milliseconds";
      return false;
    }
    engine::Clock::Advance(j["clock"].get<int64_t>());
    return true;
  });
}

}  // namespace pomelix_app
