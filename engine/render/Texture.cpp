/*
 * Decodes PNG files into RGBA8 textures held in memory, and builds or refills textures from raw
 * pixels. LoadFile ends in FromPixels, so both routes give a texture at version 1, while SetPixels
 * raises the version.
 */
#include "engine/render/Texture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

#include "engine/resources/Resources.h"

namespace engine {

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file, const std::string& path,
                                           std::string& error) {
  std::string bytes;
  if (!ReadFileText(file, bytes, error, RegularFile::kContentBinaryBytes)) return nullptr;
  int w = 0, h = 0, n = 0;
  // The last argument makes stb deliver four channels whatever the file holds (n), so the size
  // below is w * h * 4.
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &w, &h, &n, 4);
  if (!data) {
    error = file.string() + ": not a readable PNG (" + stbi_failure_reason() + ")";
    return nullptr;
  }
  // Widening before multiplying avoids int overflow; the copy lets stb's buffer be freed at once.
  std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  auto t = FromPixels(w, h, std::move(rgba));
  t->name_ = path;
  return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba, bool filtered) {
  auto t = std::make_shared<Texture>();
  t->width_ = width;
  t->height_ = height;
  t->filtered_ = filtered;
  t->pixels_ = std::move(rgba);
  return t;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version_;
}

}  // namespace engine
