#pragma once
// [SECTION] Log: one line per message on stderr ("I text", "W text", "E text") and in the log file.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// Process-wide log. Safe to call from any thread; lines are never interleaved.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view text);
  static void Warn(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Also append every line to this file (created if missing). Empty path closes it.
  static void SetFile(const std::string& path);
  /// Turns the stderr copy on or off (tests keep it on; benchmarks may turn it off).
  static void SetStderr(bool on);
  /// Adds an observer of every line; returns an id for RemoveSink. Used by tests.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

/// Text of a float as the shortest decimal that reads back as the same float ("0.4", "12", "-1.25").
std::string FormatFloat(float value);
/// Same for a double.
std::string FormatDouble(double value);

namespace detail {
/// The fewest significant digits (up to maxDigits) whose text reads back as value, as a float
/// when asFloat: the stand-in for to_chars where the standard library lacks the floating-point one.
std::string ShortestTextBySearch(double value, int maxDigits, bool asFloat);
}  // namespace detail

}  // namespace engine
