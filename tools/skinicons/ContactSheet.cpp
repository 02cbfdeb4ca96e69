/*
 * Draws overview pictures by filling an opaque sheet with background colours and blending each
 * picture over it, centred in its cell. One layout has a fixed column count and a checkered
 * ground; the other sizes its cells from the largest picture and adds a line of text below. Both
 * share the same blending step, which relies on the sheet being opaque already and on the picture
 * lying inside it.
 */
#include "tools/skinicons/ContactSheet.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"

namespace skinicons {

namespace {

// Blends by the picture's alpha and leaves the sheet's own alpha alone. There is no bounds check,
// so the caller must keep the picture inside the sheet. Adding 127 rounds the division by 255 to
// nearest: white at alpha 128 over black gives (32640 + 127) / 255 = 128.
void Over(IconImage& sheet, const IconImage& picture, int left, int top) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* s = picture.At(x, y);
      uint8_t* d = sheet.At(left + x, top + y);
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * s[3] + d[c] * (255 - s[3]) + 127) / 255);
    }
  }
}

}  // namespace

IconImage ContactSheet(const std::vector<AtlasIcon>& icons, int cellSize) {
  constexpr int kColumns = 6;
  constexpr uint8_t kLight[3] = {0xFF, 0xF6, 0xE6};
  constexpr uint8_t kDark[3] = {0x3F, 0x3A, 0x78};
  const int cell = cellSize + 16;
  // Rounds up, so 7 icons take (7 + 5) / 6 = 2 rows. With no icons the sheet still gets one row of
  // empty cells.
  const int rows = (static_cast<int>(icons.size()) + kColumns - 1) / kColumns;
  IconImage sheet = IconImage::Blank(cell * kColumns, cell * std::max(rows, 1));
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) {
      const bool light = ((x / cell) + (y / cell)) % 2 == 0;
      uint8_t* p = sheet.At(x, y);
      std::copy_n(light ? kLight : kDark, 3, p);
      p[3] = 255;
    }
  }
  for (size_t i = 0; i < icons.size(); ++i) {
    const IconImage& icon = icons[i].image;
    // Centring needs icons no larger than the cell; a larger one would get a negative offset in
    // the first column. With a cell of 272, an icon 200 wide in column 1 starts at 272 + 36 = 308.
    const int cx = static_cast<int>(i % kColumns) * cell + (cell - icon.width) / 2;
    const int cy = static_cast<int>(i / kColumns) * cell + (cell - icon.height) / 2;
    Over(sheet, icon, cx, cy);
  }
  return sheet;
}

// columns must be at least 1, since the row count and cell positions divide by it.
IconImage LabelledSheet(const std::vector<LabelledPicture>& pictures, int columns) {
  constexpr uint8_t kCard[3] = {0xDE, 0xE2, 0xEA};
  constexpr uint8_t kInk[3] = {0x2A, 0x2E, 0x3A};
  constexpr int kLabelPixels = 26;
  constexpr int kPadding = 8;
  engine::Font* font = engine::FontLibrary::Default();
  if (!font) engine::Log::Warn("skinicons: no font, the sheet's cells have no names");
  // The size has to be set before lineSkip is read, because the cell height is built from that
  // line height.
  if (font) font->SetPixelSize(kLabelPixels);
  const int labelHeight = font ? font->lineSkip() : 0;
  int pictureW = 0, pictureH = 0;
  for (const LabelledPicture& p : pictures) {
    pictureW = std::max(pictureW, p.image.width);
    pictureH = std::max(pictureH, p.image.height);
  }
  const int cellW = pictureW + 2 * kPadding, cellH = pictureH + labelHeight + 2 * kPadding;
  const int count = static_cast<int>(pictures.size());
  const int rows = std::max((count + columns - 1) / columns, 1);
  // The sheet is no wider than its pictures need: 2 pictures with columns = 4 give two cells, and
  // no pictures give one empty cell.
  IconImage sheet = IconImage::Blank(cellW * std::min(std::max(count, 1), columns), cellH * rows);
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) {
      uint8_t* p = sheet.At(x, y);
      std::copy_n(kCard, 3, p);
      p[3] = 255;
    }
  }
  for (int i = 0; i < count; ++i) {
    const LabelledPicture& picture = pictures[static_cast<size_t>(i)];
    const int left = (i % columns) * cellW, top = (i / columns) * cellH;
    const IconImage& image = picture.image;
    Over(sheet, image, left + (cellW - image.width) / 2, top + kPadding + (pictureH - image.height) / 2);
    engine::CoverageBitmap text;
    // The picture is already drawn at this point, so a label that cannot be rendered costs only
    // the text.
    if (!font || !font->Render(picture.label, 0, text)) continue;
    // A label wider than its cell starts at the cell's left edge, and the loops below cut it at
    // the right edge so it never runs into the neighbour.
    const int tx = left + std::max((cellW - text.width) / 2, 0), ty = top + kPadding + pictureH;
    for (int y = 0; y < text.height && ty + y < sheet.height; ++y) {
      for (int x = 0; x < text.width && tx + x < left + cellW; ++x) {
        const int a = text.alpha[static_cast<size_t>(y) * static_cast<size_t>(text.width) + static_cast<size_t>(x)];
        uint8_t* d = sheet.At(tx + x, ty + y);
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((kInk[c] * a + d[c] * (255 - a) + 127) / 255);
      }
    }
  }
  return sheet;
}

}  // namespace skinicons
