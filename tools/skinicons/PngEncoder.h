#pragma once
// [SECTION] PngEncoder: RGBA8 PNG bytes, compressed harder than the engine's screenshot writer
// (stb_image_write's row filters, deflated by zlib at level 9) since the atlas is committed; same
// pixels, same bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/skinicons/IconImage.h"

namespace skinicons {

class PngEncoder {
 public:
  /// The PNG file of image (8-bit RGBA, not interlaced); empty when zlib fails (out of memory).
  static std::vector<uint8_t> Encode(const IconImage& image);
  /// Encode written to path; false with error set when the file cannot be written.
  static bool Write(const std::string& path, const IconImage& image, std::string& error);
};

}  // namespace skinicons
