/*
 * Answers questions about memory and language from optional caches, filled on first use. An
 * override writes the same cache, so it replaces the platform's value until ClearOverrides empties
 * it and the next query reads again.
 */
#include "engine/core/Device.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {
namespace {

std::optional<int> g_memory;
std::optional<std::string> g_language;

int ReadMemoryMB() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long long kb = 0;
  std::string unit;
  // Extraction stops at the first line that isn't key, number and unit; without a MemTotal line
  // before that, the result is 0.
  while (in >> key >> kb >> unit) {
    // The value is in kB: 8000000 becomes 7812 MB.
    if (key == "MemTotal:") return static_cast<int>(kb / 1024);
  }
  return 0;
}

std::string ReadLanguage() {
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (const char* v : vars) {
    const char* value = std::getenv(v);
    // Unset and empty variables are skipped; the first one with text decides, even if it gives
    // "Unknown".
    if (!value || !*value) continue;
    const std::string s = value;
    // Must precede the plain "zh" test, which would also match these two.
    if (s.rfind("zh_TW", 0) == 0 || s.rfind("zh_HK", 0) == 0) return "ChineseTraditional";
    if (s.rfind("zh", 0) == 0) return "ChineseSimplified";
    if (s.rfind("en", 0) == 0 || s == "C" || s.rfind("C.", 0) == 0 || s == "POSIX") return "English";
    return "Unknown";
  }
  return "English";
}

}  // namespace

int Device::SystemMemoryMB() {
  if (!g_memory) g_memory = ReadMemoryMB();
  return *g_memory;
}

std::string Device::SystemLanguage() {
  if (!g_language) g_language = ReadLanguage();
  return *g_language;
}

void Device::OverrideMemoryMB(int mb) { g_memory = mb; }
void Device::OverrideLanguage(std::string language) { g_language = std::move(language); }
void Device::ClearOverrides() {
  g_memory.reset();
  g_language.reset();
}

}  // namespace engine
