#pragma once
// [SECTION] SkinAtlas: the packed picture and frame table of the skin icons, written and read
// back in the UI atlases' format (see docs/ui-art.md): frames 2 px apart from their neighbours'
// extruded edges, names sorted, one frame a line.

#include <string>
#include <vector>

#include "tools/skinicons/IconImage.h"

namespace skinicons {

/// One icon and the frame names that show it ("skin_3" and, when the skin table says so, its image name).
struct AtlasIcon {
  std::vector<std::string> names;  // first = the icon's own name
  IconImage image;
};

/// A packed atlas of icons, built in memory, then written or compared with the files on disk.
class SkinAtlas {
 public:
  static constexpr int kPadding = 2;     // pixels of extruded edge around every frame
  static constexpr int kMaxSize = 2048;  // pixels, each side

  /// Packs the icons; false with error set when names repeat or they do not fit.
  static bool Build(const std::vector<AtlasIcon>& icons, const std::string& texture, SkinAtlas& out, std::string& error);
  /// Writes pngPath and atlasPath, then reads both back and checks them against the icons.
  bool Write(const std::string& pngPath, const std::string& atlasPath, const std::vector<AtlasIcon>& icons,
             std::string& error) const;
  /// Checks files on disk: the table parses, names the texture and the image's size, holds
  /// exactly the icons' names, and every frame's pixels are its icon's.
  static bool Verify(const std::string& pngPath, const std::string& atlasPath, const std::string& texture,
                     const std::vector<AtlasIcon>& icons, std::string& error);

  const IconImage& image() const { return image_; }
  /// The .atlas text.
  const std::string& table() const { return table_; }

 private:
  IconImage image_;
  std::vector<uint8_t> png_;  // image_ encoded
  std::string table_;
};

}  // namespace skinicons
