#pragma once
// [SECTION] IconComparison: does a fresh render of an icon show what the committed atlas shows?
//
// llvmpipe's output is not guaranteed to the bit (its JIT's rounding follows the host CPU, a
// faint edge pixel can come and go and move the trimmed frame by a pixel), so a committed icon
// is compared with a fresh one within limits that such noise stays under and a real change of a
// skin (a shape, a part, a pose, a tint) goes past.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/skinicons/IconImage.h"

namespace skinicons {

/// How far a fresh icon may drift from the committed one. Differences are per channel, in
/// premultiplied 0..255 levels (so colour under transparent pixels does not count).
struct IconTolerance {
  int shift = 2;             // pixels the trimmed frame may grow, shrink or move on each side
  int pixelLevels = 48;      // a pixel counts as changed when a channel differs by more than this
  int changedPixels = 32;    // more changed pixels than this is a change (a part, a shape, a pose)
  double meanLevels = 4.0;   // a mean difference over the visible pixels above this is a change (a tint)
};

/// What the comparison of one icon found, at the alignment that matched best.
struct IconDifference {
  bool sizeChanged = false;  // the frames' sizes differ by more than the tolerance's shift
  int dx = 0, dy = 0;        // where the committed icon sits relative to the fresh one, pixels
  int worst = 0;             // largest channel difference, levels
  int worstX = 0, worstY = 0;            // its place in the fresh icon's frame
  uint8_t freshPixel[4] = {0, 0, 0, 0};  // the two pixels there (straight RGBA)
  uint8_t committedPixel[4] = {0, 0, 0, 0};
  int changed = 0;           // pixels past pixelLevels
  int visible = 0;           // pixels visible in either icon
  double mean = 0;           // mean largest channel difference over the visible pixels, levels

  /// True when the difference is more than render noise.
  bool IsChange(const IconTolerance& tolerance) const;
  /// One line for a person: the size change, or the largest difference with its place and pixels,
  /// the counts and the limits.
  std::string Describe(const std::string& name, int freshWidth, int freshHeight, int committedWidth,
                       int committedHeight, const IconTolerance& tolerance) const;
};

/// Compares two straight-alpha icons, trying every placement within tolerance.shift and keeping
/// the one with the smallest total difference; pixels outside an icon count as transparent.
IconDifference CompareIcons(const IconImage& fresh, const IconImage& committed, const IconTolerance& tolerance);

/// One icon of a fresh render: its frame names (first = its own) and pixels.
struct FreshIcon {
  std::vector<std::string> names;
  const IconImage* image = nullptr;
};

/// The verdict on a committed atlas against a fresh render.
struct AtlasVerdict {
  bool upToDate = false;
  std::vector<std::string> problems;  // one line per changed icon or broken table, empty when up to date
  std::string largest;                // the largest difference found, changed or not, for the log
};

/// Reads the committed atlas (pngPath, atlasPath) and compares every fresh icon with its frame;
/// the frame names must match exactly and the texture must be texture.
AtlasVerdict CompareWithAtlas(const std::string& pngPath, const std::string& atlasPath, const std::string& texture,
                              const std::vector<FreshIcon>& icons, const IconTolerance& tolerance);

}  // namespace skinicons
