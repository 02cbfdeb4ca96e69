#pragma once
// [SECTION] ConfigMan: the five tables of the title, read once when the game is entered.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/Configs.h"
#include "data/Constant.h"
#include "shell/SceneSingleton.h"

namespace Pomelix {

class ConfigMan : public SceneSingleton<ConfigMan> {
 public:
  static inline const std::string LEVEL_CONFIG = "Config/LevelConfigs";
  static inline const std::string SKIN_CONFIGS = "Config/SkinConfigs";
  static inline const std::string WHEEL_CONFIGS = "Config/WheelConfigs";
  static inline const std::string DAILY_BONUS_CONFIGS = "Config/DailyBonusConfigs";
  static inline const std::string DAILY_BONUS2_CONFIGS = "Config/DailyBonus2Configs";
  static inline const std::string BOX_CONFIGS = "Config/BoxConfigs";

  std::vector<std::shared_ptr<LevelConfig>> levelConfigs;
  std::vector<std::shared_ptr<SkinConfig>> skinConfigs;
  std::vector<std::shared_ptr<RewardConfig>> wheelConfigList;
  std::vector<std::shared_ptr<DailyBonusConfig>> dailyBonusList;
  std::vector<std::shared_ptr<DailyBonusConfig>> dailyBonus2List;

  /// Reads the five tables under the title prefix; false with an error naming the table file
  /// when one is missing or not an array of records (that table's list is left as it was).
  bool Reload(std::string* error = nullptr);
  int GetMaxLevel() const;
  /// The record at position min(id, count), counting from 1.
  std::shared_ptr<LevelConfig> GetLevelConfig(int id) const;
  /// The record at position id; nullptr (with an error line) outside the table.
  std::shared_ptr<SkinConfig> GetSkinConfig(int id) const;
  /// Replaces owned-skin days of the daily bonus by the second list's days.
  void ReplaceConfig();
  /// Fetches the game configuration and applies its interval (not called at start-up).
  void RequestServerCfg();
};

/// The weighted draw over (minimum, maximum, weight) rows: r in [0, 100), the first row whose
/// running weight sum exceeds r gives a uniform value in its range; the first row when none does.
int GetRandomCfg(std::span<const PossibilityRow> rows);

}  // namespace Pomelix
