#pragma once
// [SECTION] Letterbox: where the portrait game picture sits in a surface of any shape (a window's
// drawable, a fullscreen monitor, a browser canvas) and how the surface's points map into it.
// Pure arithmetic with no platform in it, so every backend places its picture and its touches alike.

#include <glm/vec2.hpp>

namespace engine {

/// A picture inside a surface, both in pixels with the origin at the bottom-left and y up. Fit
/// gives the largest 9:16 picture centred in the surface with plain bars beside it (or above and
/// below it on a surface taller than 9:16).
struct Letterbox {
  static constexpr int kAspectWidth = 9;    // the game's portrait aspect
  static constexpr int kAspectHeight = 16;

  int surfaceWidth = 720;   // pixels
  int surfaceHeight = 1280;
  int x = 0;                // the picture's bottom-left corner in the surface, pixels
  int y = 0;
  int width = 720;          // the picture, pixels
  int height = 1280;

  /// The largest 9:16 picture centred in a surface of the given size (sizes below 1 count as 1).
  /// A side that comes within a pixel of the surface's takes the surface's, so a surface that is
  /// 9:16 up to rounding has no bars.
  static Letterbox Fit(int surfaceWidth, int surfaceHeight);
  /// A picture that is the whole surface, whatever its shape.
  static Letterbox Whole(int width, int height);
  /// The largest size of exactly 9:16 (a multiple of 9 x 16 pixels) within maxWidth x maxHeight;
  /// at least 9 x 16.
  static glm::ivec2 LargestExact(int maxWidth, int maxHeight);

  /// Surface pixels to picture pixels; points in the bars land outside 0..width x 0..height.
  glm::vec2 ToPicture(glm::vec2 surfacePoint) const;
  /// Picture pixels to surface pixels.
  glm::vec2 ToSurface(glm::vec2 picturePoint) const;
  /// A point of a window or canvas given in its own units (origin top-left, y down; a HiDPI
  /// window has fewer units than pixels) of viewWidth x viewHeight units, to picture pixels.
  /// Normalised touch coordinates are the case viewWidth = viewHeight = 1.
  glm::vec2 ViewToPicture(glm::vec2 viewPoint, glm::vec2 viewSize) const;
  /// True when a picture point lies on the picture (edges included).
  bool Contains(glm::vec2 picturePoint) const;
  /// True when bars show beside or around the picture.
  bool HasBars() const { return width != surfaceWidth || height != surfaceHeight; }

  bool operator==(const Letterbox&) const = default;
};

}  // namespace engine
