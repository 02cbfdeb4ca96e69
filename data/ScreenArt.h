#pragma once
// [SECTION] ScreenArt: the pictures the dialogs look up by name, with a drawn stand-in when a
// picture is missing from its atlas.

#include <string>

#include "engine/render/SpriteAtlas.h"

namespace engine {
class Image;
}
namespace Pomelix {
struct SkinConfig;
struct BoxConfig;
}  // namespace Pomelix

/// Lookups shared by the dialogs. Missing art is logged once per atlas and drawn as a stand-in.
class ScreenArt {
 public:
  static constexpr const char* kGlossName = "StandInGloss";  // highlight child of a stand-in picture

  /// Shows the skin's picture (its image in the title's "SkinsUI" atlas) on image, keeping the
  /// image's tint. Without that atlas or picture: a glossy ball in the skin's colour.
  static void ShowSkin(engine::Image* image, const Pomelix::SkinConfig& skin);
  /// The skin's picture, or a circle stand-in (the tint then matters: use ShowSkin to draw it).
  static engine::SpritePtr SkinSprite(const Pomelix::SkinConfig& skin);
  /// A chest reward's icon: its own sprite, or the shared coin icon for diamonds.
  static engine::SpritePtr BoxSprite(const Pomelix::BoxConfig& box);
  /// "diamond_2" of the title's "UI" atlas (the big diamond of reward dialogs).
  static engine::SpritePtr BigDiamond();
  /// A sprite of an atlas at a full resource path, or nullptr; a missing atlas is logged once.
  static engine::SpritePtr Find(const std::string& atlasPath, const std::string& sprite);
};
