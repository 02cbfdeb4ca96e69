#pragma once
// [SECTION] FuzzEnv: what every fuzz target sets up once per process.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pomelix_fuzz {

/// Per-process scratch folder and quiet logging for the fuzz targets. Main thread only.
class FuzzEnv {
 public:
  /// Sets the process up once (later calls do nothing): a fresh scratch folder under
  /// $POMELIX_FUZZ_TMP, else /dev/shm, else the temp folder, removed at exit; log lines go to
  /// stderr only when POMELIX_FUZZ_LOG is set, so a reproducer run can show them.
  static void Init(std::string_view target);
  /// The scratch folder of this process (valid after Init).
  static const std::filesystem::path& Dir();
  /// Writes bytes to Dir() / relative, creating folders; aborts when it cannot (a harness fault).
  static std::filesystem::path WriteFile(const std::string& relative, std::string_view bytes);
  /// Writes an RGBA8 PNG of the given size to Dir() / relative; aborts when it cannot.
  static void WritePng(const std::string& relative, int width, int height);
  /// Empties a sub-folder of Dir() (creating it), for targets that write files per input.
  static std::filesystem::path FreshSubdir(const std::string& relative);
  /// Prints why an input was refused (or what it gave), only when POMELIX_FUZZ_LOG is set.
  static void Note(std::string_view text);
  /// The input as text.
  static std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
  }
};

}  // namespace pomelix_fuzz
