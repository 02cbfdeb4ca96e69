#pragma once
// [SECTION] PlayerInfo: everything the title remembers about its player, stored as one JSON record.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "data/ItemType.h"

namespace Pomelix {

/// The stored record. Maps that may be missing from stored text are optionals until repaired.
struct PlayerInfo {
  int level = 1;
  int diamonds = 0;
  bool rated = false;
  bool guided = false;
  int currentSkinId = 1;
  int interstitialAdCount = 0;
  int rewardedAdCount = 0;
  int64_t createDt = 0;  // ms, local wall clock
  std::optional<std::map<int, int64_t>> skinTimeMap;  // trial skins: id -> trial end (ms)
  int currentKeyCount = 0;
  std::optional<std::map<int, bool>> keyCollectedMap;
  std::optional<std::map<int, bool>> skinMap;  // owned skins
  std::optional<std::map<ItemType, int>> itemMap;
  int randomSkinCount = 0;
  bool skinGuided = false;
  int lastLoginDay = 0;
  int consecutiveLoginDays = 1;
  int lastClaimDailyBonusDay = 0;
  float skinPercent = 0;
  int waitSkinId = 0;

  /// A record as constructed before stored text is applied (createDt = now, maps absent).
  static PlayerInfo Constructed();
  /// A new player's record (skin 1 owned, empty maps).
  static PlayerInfo CreateDefault();
  /// Compact JSON, keys in declared order, integer maps with decimal keys, items by name,
  /// skinPercent as the shortest text that reads back as the same float.
  std::string ToJson() const;
  /// Reads stored text over a constructed record; false with error set when the text is not a record.
  static bool FromJson(const std::string& text, PlayerInfo& out, std::string& error);
};

}  // namespace Pomelix
