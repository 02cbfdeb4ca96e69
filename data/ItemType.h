/*
 * Numbers the item and skin reward types; configuration tables store these numbers while player
 * records store item names, so existing values must keep both.
 */
#pragma once
// [SECTION] ItemType and SkinRewardType.

#include <string_view>

namespace Pomelix {

enum class ItemType : int {
  NONE = 0,
  DIAMOND = 1,
  SKIN = 2,
  EGG_SKIN = 3,
  WALL_SKIN = 4,
  COINS = 5,
  BUF = 6,
  BOX = 7,
  EGG_AND_WALL_SKIN = 8,
  SPLIT = 9,
  NEW = 10,
  BOMB = 11,
  PULL = 12,
  BG = 13,
  OBSTACLE = 14,
  ENERGY = 15,
  SKIN_AND_EGG_SKIN = 16,
};

std::string_view ItemTypeName(ItemType t);
bool ItemTypeFromName(std::string_view name, ItemType& out);

// Starts at 1, so zero names no enumerator.
enum class SkinRewardType : int { Normal = 1, Reward = 2, WatchAds = 3 };

}  // namespace Pomelix
