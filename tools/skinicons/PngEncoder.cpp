#include "tools/skinicons/PngEncoder.h"

#include <cstdlib>
#include <fstream>

#include <zlib.h>

namespace {

// stb_image_write filters the rows (the filter whose output sums smallest, per row); zlib at its
// highest level then deflates them, a third smaller than stb's own deflate.
unsigned char* ZlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));  // stb frees it with free()
  if (!out || compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(size);
  return out;
}

}  // namespace

// Static, so that this writer does not clash with the engine's (which uses stb's own deflate).
#define STB_IMAGE_WRITE_STATIC
#define STBIW_ZLIB_COMPRESS ZlibCompress
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace skinicons {

std::vector<uint8_t> PngEncoder::Encode(const IconImage& image) {
  int length = 0;
  unsigned char* png = stbi_write_png_to_mem(image.rgba.data(), image.width * 4, image.width, image.height, 4, &length);
  if (!png) return {};
  std::vector<uint8_t> out(png, png + length);
  std::free(png);
  return out;
}

bool PngEncoder::Write(const std::string& path, const IconImage& image, std::string& error) {
  const std::vector<uint8_t> bytes = Encode(image);
  if (bytes.empty()) {
    error = path + ": the pixels could not be compressed";
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested after close, so a failed open, write or flush all end here.
  if (!out) {
    error = path + ": cannot write the PNG file";
    return false;
  }
  return true;
}

}  // namespace skinicons
