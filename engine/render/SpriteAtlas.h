#pragma once
// [SECTION] SpriteAtlas: named rectangles ("sprites") of one texture, read from a frame table.
//
// File "UI.atlas" (JSON) next to its image:
//   {"texture": "UI", "frames": {"white": {"x": 0, "y": 0, "w": 8, "h": 8, "border": [2, 2, 2, 2]},
//                                "icon_coin": {"x": 8, "y": 0, "w": 64, "h": 64, "pivot": [0.5, 0.5]}}}
// x, y: top-left corner in image pixels; border: left, bottom, right, top pixels kept unstretched
// by sliced images; pivot: 0..1 from the bottom-left (default the centre). "texture" is the
// resource path of the image (default: the atlas's own path).

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

/// One sprite: a rectangle of a texture with its 9-slice border and pivot.
struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  glm::vec4 rect{0.0f};    // x, y (top-left), width, height in texture pixels
  glm::vec4 border{0.0f};  // left, bottom, right, top in pixels
  glm::vec2 pivot{0.5f};   // 0..1 from the bottom-left
  glm::vec2 size() const { return {rect.z, rect.w}; }
  /// Texture coordinates of the rectangle: top-left and bottom-right.
  glm::vec2 uvTopLeft() const;
  glm::vec2 uvBottomRight() const;
};

using SpritePtr = std::shared_ptr<const Sprite>;

/// A loaded atlas. Sprites share the atlas texture and live as long as someone holds them.
class SpriteAtlas {
 public:
  static constexpr const char* kExtensions[] = {".atlas"};
  static std::shared_ptr<SpriteAtlas> LoadFile(const std::filesystem::path& file, const std::string& path,
                                               std::string& error);
  /// Parses frame-table text; the texture is loaded through the resource store.
  static std::shared_ptr<SpriteAtlas> Parse(const std::string& text, const std::string& path, std::string& error);

  /// The sprite called name, or nullptr.
  SpritePtr Get(const std::string& name) const;
  const std::map<std::string, SpritePtr>& sprites() const { return sprites_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::shared_ptr<Texture> texture_;
  std::map<std::string, SpritePtr> sprites_;
};

/// Looks a sprite up by "AtlasPath:spriteName" (e.g. "Pomelix/UI:icon_coin"); nullptr with an
/// error line when the atlas or the sprite is missing.
SpritePtr FindSprite(const std::string& atlasPath, const std::string& spriteName);

}  // namespace engine
