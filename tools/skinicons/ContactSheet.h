#pragma once
// [SECTION] ContactSheet: the icons side by side on light and dark cells, to look at (not shipped),
// and a sheet of labelled pictures (the cut fruits).

#include <string>
#include <vector>

#include "tools/skinicons/SkinAtlas.h"

namespace skinicons {

/// Six icons a row; each over a cell of cellSize + 16 pixels, alternating a light card colour
/// and a dark panel colour, so fringes show against both.
IconImage ContactSheet(const std::vector<AtlasIcon>& icons, int cellSize);

/// One picture of a labelled sheet and the name written under it.
struct LabelledPicture {
  IconImage image;
  std::string label;
};

/// columns cells a row on a neutral card, each as large as the largest picture, each picture
/// centred above its label in the UI's default font. Without a font the labels are left out
/// and that is logged.
IconImage LabelledSheet(const std::vector<LabelledPicture>& pictures, int columns);

}  // namespace skinicons
