#include "engine/core/Log.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool toStderr = true;
  int nextSinkId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& State() {
  static LogState state;
  return state;
}

char LevelChar(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return 'I';
    case LogLevel::Warning: return 'W';
    case LogLevel::Error: return 'E';
  }
  return '?';
}

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
// This libc++ (the browser build's) has no floating-point to_chars.
template <class T>
std::string ShortestText(T value) {
  return detail::ShortestTextBySearch(static_cast<double>(value), std::numeric_limits<T>::max_digits10,
                                      std::is_same_v<T, float>);
}
#else
template <class T>
std::string ShortestText(T value) {
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}
#endif

}  // namespace

namespace detail {

std::string ShortestTextBySearch(double value, int maxDigits, bool asFloat) {
  char buf[64];
  for (int digits = 1; digits <= maxDigits; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    const double back = std::strtod(buf, nullptr);
    if ((asFloat ? static_cast<double>(static_cast<float>(back)) : back) == value || value != value) break;
  }
  return buf;
}

}  // namespace detail

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warn(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    const char c = LevelChar(level);
    if (s.toStderr) {
      std::fprintf(stderr, "%c %.*s\n", c, static_cast<int>(text.size()), text.data());
    }
    if (s.file) {
      std::fprintf(s.file, "%c %.*s\n", c, static_cast<int>(text.size()), text.data());
      std::fflush(s.file);
    }
    sinks.reserve(s.sinks.size());
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  // Sinks run outside the lock so that a sink may log or remove itself.
  for (auto& sink : sinks) sink(level, text);
}

void Log::SetFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  if (!path.empty()) s.file = std::fopen(path.c_str(), "a");
}

void Log::SetStderr(bool on) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextSinkId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

std::string FormatFloat(float value) { return ShortestText(value); }
std::string FormatDouble(double value) { return ShortestText(value); }

}  // namespace engine
