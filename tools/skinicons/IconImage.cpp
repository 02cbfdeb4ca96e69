/*
 * Carries pictures from rendered frames to atlas cells. Two frames of one view, over black and
 * over white, are compared to recover transparency and are reduced in size in the same pass. The
 * other steps find the visible part, cut it out, spread colour into the transparent surroundings
 * and copy a picture with its border repeated. They all work on rows of four bytes per pixel and
 * share no state, and sizes and positions are preconditions that are only asserted.
 */
#include "tools/skinicons/IconImage.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace skinicons {

IconImage IconImage::Blank(int width, int height) {
  IconImage image;
  image.width = width;
  image.height = height;
  image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  return image;
}

// Sums coverage and premultiplied colour over each factor x factor block, then divides colour by
// coverage to get straight alpha. With factor 1, a pixel reading (100, 50, 0) over black and (227,
// 177, 127) over white differs by 381 in total, so coverage is 1 - 381 / 765 = 0.502 and red
// becomes 100 / 0.502 = 199.
IconImage MatteAndReduce(const std::vector<uint8_t>& overBlack, const std::vector<uint8_t>& overWhite, int width,
                         int height, int factor) {
  assert(factor >= 1 && width % factor == 0 && height % factor == 0 && "frame size must be a multiple of factor");
  assert(overBlack.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4 &&
         overWhite.size() == overBlack.size() && "frames must be width x height RGBA8");
  IconImage out = IconImage::Blank(width / factor, height / factor);
  const double samples = static_cast<double>(factor) * static_cast<double>(factor);
  for (int oy = 0; oy < out.height; ++oy) {
    for (int ox = 0; ox < out.width; ++ox) {
      double premultiplied[3] = {0, 0, 0};
      double coverage = 0;
      for (int sy = oy * factor; sy < (oy + 1) * factor; ++sy) {
        for (int sx = ox * factor; sx < (ox + 1) * factor; ++sx) {
          const size_t i = (static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx)) * 4;
          // Averaged over the channels: 8-bit rounding differs per channel.
          int difference = 0;
          for (int c = 0; c < 3; ++c) difference += overWhite[i + c] - overBlack[i + c];
          // The clamp absorbs frames that differ slightly the wrong way, where black reads
          // brighter than white and coverage would exceed 1.
          const double a = std::clamp(1.0 - difference / (3.0 * 255.0), 0.0, 1.0);
          coverage += a;
          // A premultiplied channel cannot exceed its coverage, so rounding errors are capped here
          // before they add up in the block.
          for (int c = 0; c < 3; ++c) premultiplied[c] += std::min(overBlack[i + c] / 255.0, a);
        }
      }
      const double a = coverage / samples;
      const auto alpha = static_cast<int>(std::lround(a * 255.0));
      // Skipping leaves the pixel transparent black and also keeps the division by a below away
      // from zero.
      if (alpha == 0) continue;
      uint8_t* p = out.At(ox, oy);
      for (int c = 0; c < 3; ++c) {
        p[c] = static_cast<uint8_t>(std::clamp(std::lround(premultiplied[c] / samples / a * 255.0), 0L, 255L));
      }
      p[3] = static_cast<uint8_t>(alpha);
    }
  }
  return out;
}

PixelRect AlphaBounds(const IconImage& image, int threshold) {
  // The start values form an empty range, so maxX is still -1 if no pixel passes. The bounds are
  // inclusive, hence the + 1 below: columns 3 to 10 give a width of 8.
  int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y)[3] <= threshold) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < 0) return {};
  return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

IconImage Crop(const IconImage& image, const PixelRect& rect) {
  assert(rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= image.width && rect.y + rect.h <= image.height &&
         "crop rectangle must lie inside the image");
  IconImage out = IconImage::Blank(rect.w, rect.h);
  for (int y = 0; y < rect.h; ++y) {
    std::copy_n(image.At(rect.x, rect.y + y), static_cast<size_t>(rect.w) * 4, out.At(0, y));
  }
  return out;
}

// Changes colour only and leaves alpha at 0, so the picture looks the same. Visible pixels are
// known from the start and are never altered.
void BleedColours(IconImage& image, int passes) {
  const int w = image.width, h = image.height;
  std::vector<uint8_t> known(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) known[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = image.At(x, y)[3] > 0;
  }
  for (int pass = 0; pass < passes; ++pass) {
    // Pixels filled in this pass are marked in a copy, so they serve as sources only from the next
    // pass on. Marking them in known directly would smear colour along the scan direction instead
    // of growing one ring per pass.
    std::vector<uint8_t> next = known;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (known[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, h - 1); ++yy) {
          for (int xx = std::max(x - 1, 0); xx <= std::min(x + 1, w - 1); ++xx) {
            if (!known[static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(xx)]) continue;
            const uint8_t* q = image.At(xx, yy);
            for (int c = 0; c < 3; ++c) sum[c] += q[c];
            ++n;
          }
        }
        if (n == 0) continue;
        uint8_t* p = image.At(x, y);
        // Adding n / 2 rounds the mean to nearest: a sum of 301 over 2 neighbours gives 302 / 2 =
        // 151.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        next[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 1;
      }
    }
    known.swap(next);
  }
}

// Overwrites the target, alpha included, rather than blending. The source must have at least one
// pixel, because clamping needs a valid last row and column.
void BlitExtruded(IconImage& target, const IconImage& source, int x, int y, int padding) {
  assert(x - padding >= 0 && y - padding >= 0 && x + source.width + padding <= target.width &&
         y + source.height + padding <= target.height && "extruded frame must lie inside the atlas");
  for (int ty = y - padding; ty < y + source.height + padding; ++ty) {
    const int sy = std::clamp(ty - y, 0, source.height - 1);
    for (int tx = x - padding; tx < x + source.width + padding; ++tx) {
      // Positions outside the source snap to its nearest edge. For a source 10 wide at x = 20 with
      // padding 2, columns 18 and 19 repeat source column 0, and 30 and 31 repeat column 9.
      const int sx = std::clamp(tx - x, 0, source.width - 1);
      std::copy_n(source.At(sx, sy), 4, target.At(tx, ty));
    }
  }
}

}  // namespace skinicons
