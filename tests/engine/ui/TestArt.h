#pragma once
// Test art and eyes: a generated sprite atlas, and a software rasteriser for UI draw lists.

#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/DrawList2D.h"

namespace uitest {

/// An RGBA8 image, top row first.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  glm::vec4 At(int x, int yFromBottom) const;  // 0..1 channels, y measured up from the bottom
};

/// Draws a draw list as the renderer would (straight alpha over a background).
Pixels Rasterise(const engine::DrawList2D& list, int width, int height, glm::vec4 background = {0, 0, 0, 1});
bool WritePng(const std::filesystem::path& file, const Pixels& image);

/// Writes "UiTest/Atlas.atlas" and its 160 x 64 PNG into dir: sprites (x, y, w, h) "white"
/// (0, 0, 8, 8), "panel" (10, 0, 32, 32) with a border (left, bottom, right, top 8, 6, 4, 2),
/// "wide" (44, 0, 40, 20: red left half, green right half), "ring" (86, 0, 64, 64: a yellow disc).
void WriteTestAtlas(const std::filesystem::path& dir);

}  // namespace uitest
