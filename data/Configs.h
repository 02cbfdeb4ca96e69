#pragma once
// [SECTION] The title's configuration records (tables, rewards, the server's game configuration).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/ItemType.h"
#include "engine/core/Color.h"
#include "engine/render/SpriteAtlas.h"

namespace Pomelix {

/// One level, in play order; id numbers its template "Prefabs/Levels/Level" + id.
struct LevelConfig {
  int id = 0;
};

/// One skin; the record at position n carries id n.
struct SkinConfig {
  int id = 0;
  int count = 0;
  std::string image;            // sprite in the skin atlas
  SkinRewardType type = SkinRewardType::Normal;
  std::vector<int> color;       // red, green, blue 0..255
  /// Opaque colour from the first three entries of color.
  engine::Color GetColor() const;
  /// Sprite "skin_" + id of the atlas prefix + "SkinsUI".
  engine::SpritePtr GetSprite() const;
};

/// One reward as the reward dialogs show it.
struct ItemConfig {
  ItemType type = ItemType::NONE;
  int count = 0;
  std::string image;
  std::shared_ptr<SkinConfig> skinConfig;
  bool experienceSkin = false;
  /// DIAMOND: image of the atlas prefix + "UI"; SKIN: image of prefix + "SkinsUI"; else none.
  engine::SpritePtr GetSprite() const;
};

/// One lucky-wheel segment.
struct RewardConfig {
  int id = 0;
  ItemType type = ItemType::NONE;
  int count = 0;
  std::string image;
  int probability = 0;  // weight in percent
  bool experienceSkin = false;
  std::map<std::string, int> extra;
  std::shared_ptr<SkinConfig> skinConfig;  // set when the wheel is shown
  std::shared_ptr<ItemConfig> CreateItemCfg() const;
};

/// One day of the seven-day bonus.
struct DailyBonusConfig {
  int id = 0;
  ItemType type = ItemType::NONE;
  int count = 0;
  int extra = 0;  // SKIN: the skin id
  std::string image;
  bool experienceSkin = false;
  std::shared_ptr<SkinConfig> skinConfig;  // set when the daily bonus opens
  std::shared_ptr<ItemConfig> CreateItemCfg() const;
};

/// One chest of the chest room.
struct BoxConfig {
  int count = 0;
  ItemType type = ItemType::NONE;
  std::shared_ptr<SkinConfig> skinConfig;
  bool experienceSkin = false;
  engine::SpritePtr GetSprite() const;
};

/// The game configuration a server can send (only interval is used).
struct ServerCfg {
  int interval = 0;
  int continuousFlipLevel = 0;
  int mergeInterval = 0;
  int resultStep = 0;
  /// Reads a JSON object; false when the text is not one.
  static bool FromJson(const std::string& text, ServerCfg& out);
};

}  // namespace Pomelix
