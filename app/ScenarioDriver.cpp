/*
 * Turns a script into a list of commands sorted by time and runs them as the game's unscaled time
 * reaches them. Load checks each line's form and command name up front, so such mistakes show
 * before anything runs; the arguments are left to the handlers. Handlers must therefore be set
 * before Load is called. OnInput walks the list with next_ and stops for good at the first
 * failure.
 */
#include "app/ScenarioDriver.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace pomelix_app {

bool ScenarioDriver::Load(const std::string& text, std::string& error) {
  lines_.clear();
  next_ = 0;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    const auto first = raw.find_first_not_of(" \t\r");
    // Blank lines are skipped but counted, so the numbers in errors match the script text.
    if (first == std::string::npos) continue;
    std::string problem;
    nlohmann::json j = engine::JsonText::Parse(raw, &problem);
    if (j.is_discarded() || !j.is_object()) {
      error = "line " + std::to_string(number) + ": not a JSON object" + (problem.empty() ? "" : " (" + problem + ")");
      return false;
    }
    if (!j.contains("at") || !j["at"].is_number() || j["at"].get<double>() < 0) {
      error = "line " + std::to_string(number) + ": needs \"at\" (seconds, 0 or more)";
      return false;
    }
    std::string command;
    for (auto it = j.begin(); it != j.end(); ++it) {
      // x and y are arguments beside the command: {"at": 0.5, "touch": "down", "x": 360, "y": 900}
      // leaves touch as the single command.
      if (it.key() == "at" || it.key() == "x" || it.key() == "y") continue;
      if (!command.empty()) {
        error = "line " + std::to_string(number) + ": more than one command (" + command + ", " + it.key() + ")";
        return false;
      }
      command = it.key();
    }
    if (command.empty()) {
      error = "line " + std::to_string(number) + ": no command";
      return false;
    }
    if (!handlers_.count(command)) {
      error = "line " + std::to_string(number) + ": unknown command \"" + command + "\"";
      return false;
    }
    // The braces evaluate from left to right, so "at" is read before j is moved away.
    lines_.push_back({number, j["at"].get<double>(), command, std::move(j)});
  }
  // Commands run in time order; lines with the same time keep their order.
  std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) { return a.at < b.at; });
  return true;
}

void ScenarioDriver::OnInput() {
  const double now = engine::Time::unscaledTime();
  // Runs all the lines that are due, so a long frame catches up: at 0.52 s, lines for 0.50 and
  // 0.51 both run. The small margin admits a time that rounding left just under its mark.
  while (!failed_ && next_ < lines_.size() && lines_[next_].at <= now + 1e-9) {
    const Line& line = lines_[next_++];
    std::string err;
    if (!handlers_[line.command](line.json, err)) {
      failed_ = true;
      error_ = "script line " + std::to_string(line.number) + ": " + err;
      engine::Log::Error(error_);
      engine::Engine::Get().RequestQuit(2);
    }
  }
}

}  // namespace pomelix_app
