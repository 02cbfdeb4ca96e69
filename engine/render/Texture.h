#pragma once
// [SECTION] Texture: an RGBA8 image kept on the CPU and uploaded by the renderer when first drawn.
//
// Texture coordinates: (0, 0) is the top-left pixel of the image, (1, 1) the bottom-right,
// for meshes (as glTF) and for 2D drawing alike.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A 2D image. Immutable pixels unless SetPixels is called (text labels redraw theirs);
/// the GPU copy belongs to the renderer, which refreshes it when version() changes.
class Texture {
 public:
  static constexpr const char* kExtensions[] = {".png"};
  static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file, const std::string& path,
                                           std::string& error);
  /// A texture from rows of RGBA8 pixels, top row first.
  static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba, bool filtered = true);

  int width() const { return width_; }
  int height() const { return height_; }
  bool filtered() const { return filtered_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  const std::string& name() const { return name_; }
  /// Replaces the pixels (sizes may change); the renderer re-uploads.
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);
  uint64_t version() const { return version_; }

  /// Renderer-owned GPU handle (0 = not uploaded). Only the renderer touches these.
  uint32_t gpuHandle = 0;
  uint64_t gpuVersion = 0;

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  bool filtered_ = true;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

}  // namespace engine
