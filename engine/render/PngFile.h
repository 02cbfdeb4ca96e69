#pragma once
// [SECTION] PngFile: RGBA8 images to and from PNG files (screenshots, reference images).

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Reading and writing PNG files of RGBA8 pixels, top row first.
class PngFile {
 public:
  /// Writes width x height RGBA8 pixels; false with error set when the file cannot be written.
  static bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string& error);
  /// Reads any PNG as RGBA8; false with error set when missing or unreadable.
  static bool Read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);
};

}  // namespace engine
