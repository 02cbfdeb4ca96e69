/*
 * Derives what the config records need beyond their raw fields: sprites, colours, the ItemConfig a
 * reward is shown from, and the server configuration parsed from text. The CreateItemCfg methods
 * choose an image name, and ItemConfig::GetSprite later chooses the atlas by type, so a name must
 * belong to the atlas of its type.
 */
#include "data/Configs.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "presentation/Utils.h"

namespace Pomelix {

engine::Color SkinConfig::GetColor() const {
  // A channel without an entry reads as 1.0, so an empty list gives white and {255, 128, 0} gives
  // about (1.0, 0.5, 0.0).
  auto ch = [&](size_t i) { return i < color.size() ? color[i] / 255.0f : 1.0f; };
  return engine::Color(ch(0), ch(1), ch(2), 1.0f);
}

engine::SpritePtr SkinConfig::GetSprite() const { return Utils::GetSpriteFrame("SkinsUI", "skin_" + std::to_string(id)); }

engine::SpritePtr ItemConfig::GetSprite() const {
  switch (type) {
    case ItemType::DIAMOND: return Utils::GetSpriteFrame("UI", image);
    case ItemType::SKIN: return Utils::GetSpriteFrame("SkinsUI", image);
    default: return nullptr;
  }
}

// A skin reward takes its image from skinConfig, which must be set beforehand; without it the
// image stays empty.
std::shared_ptr<ItemConfig> RewardConfig::CreateItemCfg() const {
  auto item = std::make_shared<ItemConfig>();
  item->count = count;
  item->type = type;
  item->skinConfig = skinConfig;
  item->experienceSkin = experienceSkin;
  if (type == ItemType::DIAMOND) {
    item->image = "icon_coin";
  } else if (type == ItemType::SKIN && skinConfig) {
    item->image = skinConfig->image;
  }
  return item;
}

std::shared_ptr<ItemConfig> DailyBonusConfig::CreateItemCfg() const {
  auto item = std::make_shared<ItemConfig>();
  item->count = count;
  item->type = type;
  item->skinConfig = skinConfig;
  item->experienceSkin = experienceSkin;
  if (type == ItemType::DIAMOND || type == ItemType::COINS) {
    item->image = image;
  } else if (type == ItemType::SKIN) {
    // Built from the skin id, so skinConfig may still be unset: extra 7 gives "skin_7".
    item->image = "skin_" + std::to_string(extra);
  }
  return item;
}

engine::SpritePtr BoxConfig::GetSprite() const {
  if (type == ItemType::DIAMOND) return Utils::GetSpriteFrame("UI", "icon_coin");
  if (type == ItemType::SKIN && skinConfig) return Utils::GetSpriteFrame("SkinsUI", "skin_" + std::to_string(skinConfig->id));
  return nullptr;
}

bool ServerCfg::FromJson(const std::string& text, ServerCfg& out) {
  nlohmann::json j = engine::JsonText::Parse(text);
  if (j.is_discarded() || !j.is_object()) return false;
  // Values go into a local record first, so out keeps its old contents when a field has the wrong
  // kind.
  ServerCfg c;
  auto read = [&](const char* key, int& v) {
    if (!j.contains(key) || j[key].is_null()) return true;
    if (!j[key].is_number_integer()) return false;
    v = j[key].get<int>();
    return true;
  };
  if (!read("interval", c.interval) || !read("continuousFlipLevel", c.continuousFlipLevel) ||
      !read("mergeInterval", c.mergeInterval) || !read("resultStep", c.resultStep)) {
    return false;
  }
  out = c;
  return true;
}

}  // namespace Pomelix
