/*
 * Turns a JSON frame table into named sprites that share one texture, and looks them up again.
 * LoadFile reads the text and hands it to Parse, which loads the texture before any frame, because
 * each rectangle is checked against the texture's size. The first rejected frame sets error and
 * returns nullptr, so a half-filled atlas never reaches the caller. FindSprite gets its atlas from
 * the resource store and then asks Get.
 */
#include "engine/render/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

// Without a texture, or with a zero side, this gives (0, 0) and uvBottomRight (1, 1): the full
// range, and no division by zero.
glm::vec2 Sprite::uvTopLeft() const {
  if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0};
  return {rect.x / float(texture->width()), rect.y / float(texture->height())};
}

// The far corner is position plus size: x 8 and width 64 in a 128-pixel-wide texture run from u
// 0.0625 to 0.5625.
glm::vec2 Sprite::uvBottomRight() const {
  if (!texture || texture->width() == 0 || texture->height() == 0) return {1, 1};
  return {(rect.x + rect.z) / float(texture->width()), (rect.y + rect.w) / float(texture->height())};
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::LoadFile(const std::filesystem::path& file, const std::string& path,
                                                   std::string& error) {
  std::string text;
  if (!ReadFileText(file, text, error)) return nullptr;
  return Parse(text, path, error);
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(const std::string& text, const std::string& path, std::string& error) {
  using Json = nlohmann::json;
  std::string problem;
  Json j = JsonText::Parse(text, &problem);
  // The order of tests matters: operator[] throws on a value that is neither object nor null, and
  // would insert a null for a missing key.
  if (j.is_discarded() || !j.is_object() || !j.contains("frames") || !j["frames"].is_object()) {
    error = path + ".atlas: expected {\"texture\": ..., \"frames\": {...}}" + (problem.empty() ? "" : " (" + problem + ")");
    return nullptr;
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->path_ = path;
  const std::string texPath = j.contains("texture") && j["texture"].is_string() ? j["texture"].get<std::string>() : path;
  std::string texError;
  atlas->texture_ = Resources::Load<Texture>(texPath, &texError);
  if (!atlas->texture_) {
    error = path + ".atlas: texture " + texPath + ": " + texError;
    return nullptr;
  }
  const int tw = atlas->texture_->width(), th = atlas->texture_->height();
  for (auto it = j["frames"].begin(); it != j["frames"].end(); ++it) {
    const Json& f = it.value();
    auto num = [&](const char* key, float def) {
      return f.contains(key) && f[key].is_number() ? f[key].get<float>() : def;
    };
    // x and y may be left out and become 0. A w that is present but not a number also reads as 0
    // and fails the rectangle test below.
    if (!f.is_object() || !f.contains("w") || !f.contains("h")) {
      error = path + ".atlas: frame " + Log::Excerpt(it.key()) + ": needs x, y, w, h";
      return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name = it.key();
    s->texture = atlas->texture_;
    s->rect = {num("x", 0), num("y", 0), num("w", 0), num("h", 0)};
    // Touching the edge is allowed: in a 128-pixel-wide texture, x 64 with w 64 passes and x 65
    // does not.
    if (s->rect.x < 0 || s->rect.y < 0 || s->rect.z <= 0 || s->rect.w <= 0 || s->rect.x + s->rect.z > tw ||
        s->rect.y + s->rect.w > th) {
      error = path + ".atlas: frame " + it.key() + ": rectangle outside the " + std::to_string(tw) + "x" +
              std::to_string(th) + " texture";
      return nullptr;
    }
    // A border of the wrong shape is ignored and stays zero; a pivot with two entries must have
    // numbers, or the atlas is refused.
    if (f.contains("border") && f["border"].is_array() && f["border"].size() == 4) {
      for (int i = 0; i < 4; ++i) s->border[i] = f["border"][i].is_number() ? f["border"][i].get<float>() : 0.0f;
    }
    if (f.contains("pivot") && f["pivot"].is_array() && f["pivot"].size() == 2) {
      if (!f["pivot"][0].is_number() || !f["pivot"][1].is_number()) {
        error = path + ".atlas: frame " + it.key() + ": pivot must be two numbers";
        return nullptr;
      }
      s->pivot = {f["pivot"][0].get<float>(), f["pivot"][1].get<float>()};
    }
    atlas->sprites_[s->name] = s;
  }
  return atlas;
}

SpritePtr SpriteAtlas::Get(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

// The returned sprite holds its own reference to the texture, so it stays valid after the local
// atlas pointer is gone.
SpritePtr FindSprite(const std::string& atlasPath, const std::string& spriteName) {
  auto atlas = Resources::Load<SpriteAtlas>(atlasPath);
  if (!atlas) return nullptr;
  SpritePtr s = atlas->Get(spriteName);
  if (!s) Log::Error("sprite " + spriteName + " not found in atlas " + atlasPath);
  return s;
}

}  // namespace engine
