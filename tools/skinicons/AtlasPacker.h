#pragma once
// [SECTION] AtlasPacker: MaxRects bin packing (best short side fit), the same rules as the UI
// atlases' packer: biggest first, then by name; of the widths 128, 192, ... up to the limit that
// fit, the bin with the shortest longer side, then the least area; heights rounded up to 4.

#include <map>
#include <string>
#include <vector>

namespace skinicons {

/// A rectangle to place, its padding included.
struct PackItem {
  std::string name;
  int w = 0;  // pixels
  int h = 0;  // pixels
};

/// Where the items went.
struct PackResult {
  int width = 0;                                  // bin size in pixels
  int height = 0;
  std::map<std::string, std::pair<int, int>> at;  // name -> top-left x, y
};

/// Places rectangles in a bin; pure functions of their input.
class AtlasPacker {
 public:
  /// Places every item (unique names) in the smallest bin up to maxSize x maxSize; false with
  /// error set when they do not fit. The result depends only on the items.
  static bool PackSmallest(const std::vector<PackItem>& items, int maxSize, PackResult& out, std::string& error);
  /// Places sizes in input order in a width x height bin; false when one does not fit.
  static bool Pack(const std::vector<std::pair<int, int>>& sizes, int width, int height,
                   std::vector<std::pair<int, int>>& spots);
};

}  // namespace skinicons
