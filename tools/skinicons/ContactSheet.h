#pragma once
// [SECTION] ContactSheet: the icons side by side on light and dark cells, to look at (not shipped).

#include <vector>

#include "tools/skinicons/SkinAtlas.h"

namespace skinicons {

/// Six icons a row; each over a cell of cellSize + 16 pixels, alternating a light card colour
/// and a dark panel colour, so fringes show against both.
IconImage ContactSheet(const std::vector<AtlasIcon>& icons, int cellSize);

}  // namespace skinicons
