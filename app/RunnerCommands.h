#pragma once
// [SECTION] RunnerCommands: the runner's own script commands (dump, quit, pause, resume,
// screenshot, clock) and the state line a dump prints.

#include <functional>
#include <string>

namespace pomelix_app {

class ScenarioDriver;

/// The game's state as one line: "STATE " and a JSON object with the scene, frame, time and
/// every registered state part (a part that is not JSON is kept as text and logged); a watch
/// line of --state-changes also says why it was printed ("watch": "changed" or "settled").
std::string StateLine(const std::string& watch = "");
/// The JSON object of StateLine(), without "STATE ".
std::string StateJson(const std::string& watch = "");

/// Installs dump, quit, pause, resume, screenshot and clock on `driver`; a dump hands its line to
/// `emit`. A screenshot without a GPU is skipped with a warning.
void InstallRunnerCommands(ScenarioDriver& driver, std::function<void(const std::string&)> emit);

}  // namespace pomelix_app
