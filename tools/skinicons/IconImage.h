#pragma once
// [SECTION] IconImage: straight-alpha RGBA8 pictures and the pixel steps between the renderer's
// frames and an atlas cell (matting, reduction, trimming, colour bleeding, extruded blits).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace skinicons {

/// An RGBA8 picture with straight (not premultiplied) alpha, top row first.
struct IconImage {
  int width = 0;                  // pixels
  int height = 0;                 // pixels
  std::vector<uint8_t> rgba;      // width * height * 4 bytes

  /// A transparent black picture of the given size.
  static IconImage Blank(int width, int height);
  /// The four bytes of pixel (x, y), which must lie inside.
  uint8_t* At(int x, int y) { return rgba.data() + Offset(x, y); }
  const uint8_t* At(int x, int y) const { return rgba.data() + Offset(x, y); }

 private:
  std::size_t Offset(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  }
};

/// A pixel rectangle: x, y of the top-left corner, width and height.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

/// Recovers coverage and colour from two opaque frames of the same view, one cleared to black and
/// one to white (over black a pixel reads alpha * colour, over white that plus 1 - alpha), and
/// box-filters them down by factor in premultiplied space, so edges keep no trace of either
/// background. Both frames are width x height RGBA8; width and height must be multiples of factor.
IconImage MatteAndReduce(const std::vector<uint8_t>& overBlack, const std::vector<uint8_t>& overWhite, int width,
                         int height, int factor);

/// The smallest rectangle holding every pixel with alpha above threshold; w = 0 when none does.
PixelRect AlphaBounds(const IconImage& image, int threshold);

/// The part of image inside rect (which must lie inside it).
IconImage Crop(const IconImage& image, const PixelRect& rect);

/// Gives fully transparent pixels next to visible ones the mean colour of those neighbours, for
/// passes rings. Bilinear filtering of straight alpha then never pulls a dark fringe inwards.
void BleedColours(IconImage& image, int passes);

/// Copies source into target with its top-left at (x, y) and repeats its edge pixels padding
/// pixels outwards, so filtering at a frame's edge never reads a neighbouring frame.
void BlitExtruded(IconImage& target, const IconImage& source, int x, int y, int padding);

}  // namespace skinicons
