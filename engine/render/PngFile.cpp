/*
 * Converts between RGBA8 pixel vectors and PNG files through stb, returning false with a message
 * that starts with the path when its own checks or stb fail.
 */
#include "engine/render/PngFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_image.h>

#include "engine/resources/Resources.h"

namespace engine {

bool PngFile::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string& error) {
  // The sign tests come first because a negative int cast to size_t turns huge. A 2x3 image must
  // have exactly 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = path + ": no image to write (" + std::to_string(width) + "x" + std::to_string(height) + ", " +
            std::to_string(rgba.size()) + " bytes)";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = path + ": cannot write the PNG file";
    return false;
  }
  return true;
}

bool PngFile::Read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
  std::string bytes;
  if (!ReadFileText(path, bytes, error, RegularFile::kContentBinaryBytes)) return false;
  int n = 0;
  // The final 4 makes stb expand every image to RGBA; n receives the file's own channel count.
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &width, &height, &n, 4);
  if (!data) {
    error = path + ": not a readable PNG (" + stbi_failure_reason() + ")";
    return false;
  }
  // Copies the pixels out before stb's buffer is freed.
  rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace engine
