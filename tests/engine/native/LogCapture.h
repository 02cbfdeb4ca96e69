#pragma once
// Collects log lines ("I text", "W text", "E text") while in scope; lines may come from any thread.

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine::test {

class LogCapture {
 public:
  LogCapture() {
    id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
      const char letter = level == LogLevel::Info ? 'I' : level == LogLevel::Warning ? 'W' : 'E';
      std::lock_guard lock(mutex_);
      lines_.push_back(std::string(1, letter) + " " + std::string(text));
    });
  }
  ~LogCapture() { Log::RemoveSink(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  /// Lines that start with `prefix` ("E ", "W java: ", ...).
  std::vector<std::string> Starting(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : Lines()) {
      if (line.starts_with(prefix)) found.push_back(line);
    }
    return found;
  }
  /// True when some line contains `part`.
  bool Has(std::string_view part) const {
    const auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int id_ = 0;
};

}  // namespace engine::test
