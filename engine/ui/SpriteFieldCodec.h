/*
 * Turns a template's JSON value into a SpritePtr: null clears the field, while a string is split
 * into atlas path and sprite name, the atlas loaded and the sprite looked up in it. Each failure
 * fills error and returns false.
 */
#pragma once
// [SECTION] Sprite fields in templates: "AtlasPath:spriteName" (e.g. "Pomelix/UI:icon_coin"); null = none.

#include <string>

#include "engine/core/JsonText.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/templates/FieldCodec.h"

namespace engine {

template <>
struct FieldCodec<SpritePtr> {
  static bool Read(const Json& j, SpritePtr& out, FieldContext&, std::string& error) {
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    if (!j.is_string()) {
      error = "expected \"AtlasPath:spriteName\", got " + JsonText::Excerpt(j);
      return false;
    }
    const std::string s = j.get<std::string>();
    // The last colon splits, so the path may contain colons itself; "Pomelix/UI:icon_coin" splits
    // at index 10.
    const size_t colon = s.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == s.size()) {
      error = "expected \"AtlasPath:spriteName\", got \"" + s + "\"";
      return false;
    }
    const std::string atlasPath = s.substr(0, colon);
    const std::string name = s.substr(colon + 1);
    std::string err;
    auto atlas = Resources::Load<SpriteAtlas>(atlasPath, &err);
    if (!atlas) {
      error = err;
      return false;
    }
    // Unlike the failures above, an unknown name has already overwritten out with null when false
    // is returned.
    out = atlas->Get(name);
    if (!out) {
      error = "sprite " + name + " not found in atlas " + atlasPath;
      return false;
    }
    return true;
  }
  static Json Kind() { return {{"kind", "sprite"}}; }  // "AtlasPath:spriteName"
};

}  // namespace engine
