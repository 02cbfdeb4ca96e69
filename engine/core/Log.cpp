/*
 * Turns each message into one escaped line and sends it to stderr, an optional file and the added
 * sinks. Info, Warn and Error go through Write, which escapes the text, then holds the mutex of
 * the one shared LogState while it rotates and writes, and calls copies of the sinks after
 * releasing it. Code that runs under that mutex must not log through Log, since Write would lock
 * it a second time. The number formatting at the end uses none of this state.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

// The mutex guards every other field; the helpers that take a LogState rely on their caller
// holding it.
struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::string path;
  std::size_t fileBytes = 0;                     // bytes in the current file
  std::size_t maxFileBytes = Log::kMaxFileBytes;
  bool toStderr = true;
  int nextSinkId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& State() {
  // Built on first use, so logging from another file's static initialiser finds it ready.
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
  // The longest shortest-form double needs 24 characters, so to_chars cannot run out of room here.
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}
#endif

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the well-formed UTF-8 character starting at text[i], or 0 when it is not one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char c = at(0);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  // Narrowing the second byte is enough to reject overlong forms, surrogates and values above
  // U+10FFFF; later bytes may be any continuation byte.
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 could only start overlong forms of ASCII, so they fall through to 0.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // The length test must come first: at(1) would read past the end of a truncated character.
  if (i + n > text.size() || at(1) < lo || at(1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (!Continuation(at(k))) return 0;
  }
  return n;
}

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += prefix;
  // Takes four bits at a time from the top, so 0x1b with two digits gives 1, then b.
  for (int d = digits - 1; d >= 0; --d) out += kHex[(value >> (4 * d)) & 0xF];
}

std::string CutNote(std::size_t total) { return " [cut, " + std::to_string(total) + " bytes]"; }

// Leaves path alone, because RotateIfFull still needs it to rename and reopen.
void CloseFile(LogState& s) {
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.fileBytes = 0;
}

// Opens the log file for appending; only a regular file, and never waiting on a FIFO.
std::FILE* OpenRegularForAppend(const std::string& path, std::size_t& size, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  struct stat st {};
  // A FIFO with no reader fails the open at once (ENXIO) instead of blocking.
  if (fd < 0 && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = path + " is not a regular file";
    return nullptr;
  }
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  // Checks the opened descriptor rather than the path, so the answer holds for the very file that
  // will be written.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + " is not a regular file";
    return nullptr;
  }
  // Writes to a regular file do not block; the flag only mattered for the open.
  ::fcntl(fd, F_SETFL, O_APPEND);
  std::FILE* file = ::fdopen(fd, "a");
  if (!file) {
    ::close(fd);
    error = "cannot open " + path;
    return nullptr;
  }
  // Bytes already in the file count towards the rotation limit.
  size = static_cast<std::size_t>(st.st_size);
  return file;
}

// Called with the lock held, before a line of `next` bytes is appended.
void RotateIfFull(LogState& s, std::size_t next) {
  // With a limit of 100 and 90 bytes written, a 20-byte line rotates first. An empty file is never
  // rotated, so a line longer than the whole limit is still written.
  if (!s.file || s.fileBytes + next <= s.maxFileBytes || s.fileBytes == 0) return;
  CloseFile(s);
  const std::string older = s.path + ".1";
  std::rename(s.path.c_str(), older.c_str());
  std::string error;
  s.file = OpenRegularForAppend(s.path, s.fileBytes, error);
  // Prints directly because the caller holds the mutex that Log::Error would lock.
  if (!s.file && s.toStderr) std::fprintf(stderr, "E log: %s; logging to stderr only\n", error.c_str());
}

}  // namespace

namespace detail {

std::string ShortestTextBySearch(double value, int maxDigits, bool asFloat) {
  char buf[64];
  for (int digits = 1; digits <= maxDigits; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    const double back = std::strtod(buf, nullptr);
    // For a float 0.1 one digit is enough, since "0.1" narrows back to the same float. NaN equals
    // nothing, so the value != value test ends the search at once.
    if ((asFloat ? static_cast<double>(static_cast<float>(back)) : back) == value || value != value) break;
  }
  return buf;
}

}  // namespace detail

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warn(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

// Appends one whole character or escape at a time and takes back the one that passes maxBytes, so
// a cut never splits either. The cut note comes on top of maxBytes and gives the size before
// escaping.
std::string Log::Escape(std::string_view text, std::size_t maxBytes) {
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 8);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t before = out.size();
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t used = 1;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      AppendHex(out, "\\x", c, 2);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const std::size_t n = Utf8Length(text, i); n == 0) {
      AppendHex(out, "\\x", c, 2);
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      // C1 controls (U+0080..U+009F): terminals act on some of them.
      AppendHex(out, "\\u", static_cast<unsigned char>(text[i + 1]), 4);
      used = 2;
    } else {
      out.append(text.substr(i, n));
      used = n;
    }
    if (out.size() > maxBytes) {
      out.resize(before);
      out += CutNote(text.size());
      return out;
    }
    i += used;
  }
  return out;
}

std::string Log::Excerpt(std::string_view outside, std::size_t maxBytes) {
  if (outside.size() <= maxBytes) return std::string(outside);
  std::size_t end = maxBytes;
  // Back off to the start of a character so the excerpt stays UTF-8.
  while (end > 0 && Continuation(static_cast<unsigned char>(outside[end]))) --end;
  return std::string(outside.substr(0, end)) + CutNote(outside.size());
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Escaping touches no shared state, so it stays outside the lock.
  const std::string line = Escape(text);
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    const char c = LevelChar(level);
    if (s.toStderr) {
      std::fprintf(stderr, "%c %.*s\n", c, static_cast<int>(line.size()), line.data());
    }
    // The 3 extra bytes are the level letter, the space and the newline; fileBytes grows by the
    // same sum.
    RotateIfFull(s, line.size() + 3);
    if (s.file) {
      std::fprintf(s.file, "%c %.*s\n", c, static_cast<int>(line.size()), line.data());
      // Flushing per line keeps the lines already logged if the process dies.
      std::fflush(s.file);
      s.fileBytes += line.size() + 3;
    }
    sinks.reserve(s.sinks.size());
    // A sink removed by another thread after this copy may still receive this line.
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  // Sinks run outside the lock so that a sink may log or remove itself.
  for (auto& sink : sinks) sink(level, line);
}

void Log::SetFile(const std::string& path, std::size_t maxBytes) {
  LogState& s = State();
  std::string error;
  {
    std::lock_guard lock(s.mutex);
    CloseFile(s);
    s.path = path;
    s.maxFileBytes = maxBytes;
    if (!path.empty()) s.file = OpenRegularForAppend(path, s.fileBytes, error);
  }
  // Reported only after the lock is released, because Error takes it again.
  if (!error.empty()) Error("log: " + error + "; logging to stderr only");
}

void Log::SetStderr(bool on) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Ids count up and are not handed out again after removal, so an old id cannot remove a newer
  // sink.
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
