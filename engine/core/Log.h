#pragma once
// [SECTION] Log: one line per message on stderr ("I text", "W text", "E text") and in the log file.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// Process-wide log. Safe to call from any thread; lines are never interleaved.
/// Every line is made safe before it is written: control characters and bytes that are not UTF-8
/// are escaped ("\n", "\x1b"), so no text can start a line of its own, and a line longer than
/// kMaxLineBytes is cut. Sinks see the line as written.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static constexpr std::size_t kMaxLineBytes = 8192;             // bytes of one line after escaping
  static constexpr std::size_t kExcerptBytes = 256;              // bytes of outside text Excerpt keeps
  static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;  // log file size that starts a new file

  static void Info(std::string_view text);
  static void Warn(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Also append every line to this file (created if missing). Empty path closes it. Only a
  /// regular file is opened (a FIFO or a device is refused with an error line, never waited on).
  /// When the file passes maxBytes it becomes "<path>.1" (replacing the older one) and a new file
  /// starts, so the log keeps the last two files.
  static void SetFile(const std::string& path, std::size_t maxBytes = kMaxFileBytes);
  /// Turns the stderr copy on or off (tests keep it on; benchmarks may turn it off).
  static void SetStderr(bool on);
  /// Adds an observer of every line; returns an id for RemoveSink. Used by tests.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  /// Outside text (a server's answer, a stored value, a file's content) cut to at most maxBytes
  /// on a character boundary, with a note of its full size when cut. For any line that quotes it.
  static std::string Excerpt(std::string_view outside, std::size_t maxBytes = kExcerptBytes);
  /// The text as Write puts it in a line: escaped and cut to maxBytes.
  static std::string Escape(std::string_view text, std::size_t maxBytes = kMaxLineBytes);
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
