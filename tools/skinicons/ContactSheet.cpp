#include "tools/skinicons/ContactSheet.h"

#include <algorithm>

namespace skinicons {

IconImage ContactSheet(const std::vector<AtlasIcon>& icons, int cellSize) {
  constexpr int kColumns = 6;
  constexpr uint8_t kLight[3] = {0xFF, 0xF6, 0xE6};
  constexpr uint8_t kDark[3] = {0x3F, 0x3A, 0x78};
  const int cell = cellSize + 16;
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
    const int cx = static_cast<int>(i % kColumns) * cell + (cell - icon.width) / 2;
    const int cy = static_cast<int>(i / kColumns) * cell + (cell - icon.height) / 2;
    for (int y = 0; y < icon.height; ++y) {
      for (int x = 0; x < icon.width; ++x) {
        const uint8_t* s = icon.At(x, y);
        uint8_t* d = sheet.At(cx + x, cy + y);
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * s[3] + d[c] * (255 - s[3]) + 127) / 255);
      }
    }
  }
  return sheet;
}

}  // namespace skinicons
