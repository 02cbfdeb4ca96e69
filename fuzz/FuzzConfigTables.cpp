// Fuzz target: the title's configuration tables. A scratch assets folder holds the five real
// tables from assets/; the input's first byte picks one of them and the rest replaces it. Then
// ConfigMan::Reload, and on success the lookups the game makes: every level and skin, skin
// colours, wheel and daily-bonus rewards, the daily-bonus replacement.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/ConfigMan.h"
#include "engine/resources/Resources.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzGame.h"

using pomelix_fuzz::FuzzEnv;
using pomelix_fuzz::FuzzGame;
using Pomelix::ConfigMan;

namespace {

const std::string kTables[] = {ConfigMan::LEVEL_CONFIG, ConfigMan::SKIN_CONFIGS, ConfigMan::WHEEL_CONFIGS,
                               ConfigMan::DAILY_BONUS_CONFIGS, ConfigMan::DAILY_BONUS2_CONFIGS};

std::string RealTable(const std::string& table) {
  std::ifstream in(std::string(POMELIX_FUZZ_ASSETS "/Pomelix/") + table + ".json", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    FuzzEnv::Init("config_tables");
    for (const std::string& t : kTables) FuzzEnv::WriteFile("Pomelix/" + t + ".json", RealTable(t));
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  const std::string& table = kTables[data[0] % std::size(kTables)];
  const std::string file = "Pomelix/" + table + ".json";
  FuzzEnv::WriteFile(file, FuzzEnv::Text(data + 1, size - 1));

  FuzzGame::Begin();
  engine::Resources::SetRoot(FuzzEnv::Dir());  // also empties the cache
  ConfigMan& configs = *ConfigMan::Instance();
  std::string error;
  if (configs.Reload(&error)) {
    const int maxLevel = configs.GetMaxLevel();
    for (int id = 0; id <= maxLevel + 1 && id < 64; ++id) (void)configs.GetLevelConfig(id);
    for (int id = 0; id <= static_cast<int>(configs.skinConfigs.size()) + 1; ++id) {
      if (auto skin = configs.GetSkinConfig(id)) (void)skin->GetColor();
    }
    for (const auto& reward : configs.wheelConfigList) (void)reward->CreateItemCfg();
    configs.ReplaceConfig();
    for (const auto& day : configs.dailyBonusList) (void)day->CreateItemCfg();
  } else {
    FuzzEnv::Note(error);
  }
  FuzzGame::End();
  FuzzEnv::WriteFile(file, RealTable(table));
  return 0;
}
