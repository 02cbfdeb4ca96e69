#pragma once
// [SECTION] RegularFile: reading a file only when it is a regular file of a bounded size.

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

/// Whole-file reads of the files the game reads (settings, content, scripts, its own files).
/// A FIFO, a device, a socket or a directory in a file's place is refused without waiting on it,
/// and so is a file larger than the bound its kind allows, before anything is read.
class RegularFile {
 public:
  static constexpr std::size_t kSettingsBytes = 64 * 1024;             // settings.json and the like
  static constexpr std::size_t kContentTextBytes = 16 * 1024 * 1024;   // tables, templates, materials, atlases
  static constexpr std::size_t kContentBinaryBytes = 64 * 1024 * 1024; // images, sounds, meshes, fonts
  static constexpr std::size_t kScriptBytes = 16 * 1024 * 1024;        // scenario scripts

  /// Reads `file` into out when it is a regular file (links followed) of at most maxBytes.
  /// Otherwise false and error names the file and why: "<file> is not a regular file",
  /// "<file> is larger than N bytes", "cannot open <file>: <reason>".
  static bool Read(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& error);
};

}  // namespace engine
