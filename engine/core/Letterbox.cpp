/*
 * Places a 9:16 picture in a surface and converts points between the two by shifting them by the
 * picture's corner, without scaling.
 */
#include "engine/core/Letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

Letterbox Letterbox::Fit(int surfaceWidth, int surfaceHeight) {
  const int sw = std::max(surfaceWidth, 1), sh = std::max(surfaceHeight, 1);
  Letterbox box = Whole(sw, sh);
  // Compare sw/sh with 9/16 in whole numbers: wider surfaces get bars left and right.
  if (int64_t{sw} * kAspectHeight > int64_t{sh} * kAspectWidth) {
    // For 1920 x 1080 this rounds 607.5 to 608, leaving 1312 pixels of bars and x = 656.
    const auto w = static_cast<int>(std::lround(double(sh) * kAspectWidth / kAspectHeight));
    // A 721 x 1280 surface gives w = 720; the one spare pixel joins the picture instead of showing
    // as a bar.
    box.width = sw - w <= 1 ? sw : std::max(w, 1);
  } else {
    const auto h = static_cast<int>(std::lround(double(sw) * kAspectHeight / kAspectWidth));
    box.height = sh - h <= 1 ? sh : std::max(h, 1);
  }
  // Halving truncates, so an odd spare pixel goes to the right or top.
  box.x = (sw - box.width) / 2;
  box.y = (sh - box.height) / 2;
  return box;
}

Letterbox Letterbox::Whole(int width, int height) {
  Letterbox box;
  box.surfaceWidth = box.width = std::max(width, 1);
  box.surfaceHeight = box.height = std::max(height, 1);
  box.x = box.y = 0;
  return box;
}

glm::ivec2 Letterbox::LargestExact(int maxWidth, int maxHeight) {
  // 1080 x 1900 gives min(120, 118) = 118, so 1062 x 1888.
  const int k = std::max(1, std::min(maxWidth / kAspectWidth, maxHeight / kAspectHeight));
  return {k * kAspectWidth, k * kAspectHeight};
}

glm::vec2 Letterbox::ToPicture(glm::vec2 p) const { return {p.x - float(x), p.y - float(y)}; }

glm::vec2 Letterbox::ToSurface(glm::vec2 p) const { return {p.x + float(x), p.y + float(y)}; }

glm::vec2 Letterbox::ViewToPicture(glm::vec2 viewPoint, glm::vec2 viewSize) const {
  const float sx = viewSize.x > 0 ? float(surfaceWidth) / viewSize.x : 1.0f;
  const float sy = viewSize.y > 0 ? float(surfaceHeight) / viewSize.y : 1.0f;
  // Scaling to pixels comes before the flip because surfaceHeight is in pixels.
  return ToPicture({viewPoint.x * sx, float(surfaceHeight) - viewPoint.y * sy});
}

bool Letterbox::Contains(glm::vec2 p) const {
  return p.x >= 0 && p.y >= 0 && p.x <= float(width) && p.y <= float(height);
}

}  // namespace engine
