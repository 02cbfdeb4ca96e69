#pragma once
// [SECTION] ScenarioDriver: runs a script of timed commands (JSON lines) against the game.
//
// Each line: {"at": seconds since start, "<command>": ...}. Commands are handled by handlers
// the app registers (touch, drag, click, native, pause, resume, clock, dump, screenshot, quit);
// a line naming no registered command is an error of the script.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/System.h"

namespace pomelix_app {

class ScenarioDriver : public engine::System {
 public:
  /// Runs a command; the whole line is passed. Returns false with an error to stop the run.
  using Handler = std::function<bool(const nlohmann::json& line, std::string& error)>;

  void SetHandler(const std::string& command, Handler handler) { handlers_[command] = std::move(handler); }
  /// Parses the script text; false with "line N: reason" in error for the first bad line.
  bool Load(const std::string& text, std::string& error);
  /// Runs due commands (in the frame's input stage).
  void OnInput() override;
  bool finished() const { return next_ >= lines_.size(); }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }

 private:
  struct Line {
    int number;
    double at;
    std::string command;
    nlohmann::json json;
  };
  std::map<std::string, Handler> handlers_;
  std::vector<Line> lines_;
  size_t next_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace pomelix_app
