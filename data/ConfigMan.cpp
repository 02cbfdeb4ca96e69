/*
 * Turns the JSON config tables into lists of shared records and answers lookups by position in
 * them. Reload passes each table to LoadConfig, which parses the text and hands every entry to the
 * Read overload of its record type, where Reader checks the kind of each field. A list is swapped
 * in once its whole table has been read, so lookups never meet half a table. ReplaceConfig edits
 * the daily list in place, so it has to follow Reload and the loading of the player record.
 */
#include "data/ConfigMan.h"

#include <nlohmann/json.hpp>

#include "data/PlayerMan.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "services/AdsManager.h"
#include "services/HttpManager.h"
#include "shell/AppConstant.h"

namespace Pomelix {
namespace {

using Json = nlohmann::json;

// Field readers: a missing key keeps the zero value; a value of the wrong kind fails the table.
struct Reader {
  // Both members are references, so a Reader must not outlive the record and the error string it
  // was built from.
  const Json& j;
  std::string& error;
  bool Int(const char* key, int& out) {
    // The key is tested first because operator[] on a const JSON object requires the key to exist;
    // null counts as missing.
    if (!j.contains(key) || j[key].is_null()) return true;
    if (!j[key].is_number_integer()) return Fail(key, "an integer");
    out = j[key].get<int>();
    return true;
  }
  bool Bool(const char* key, bool& out) {
    if (!j.contains(key) || j[key].is_null()) return true;
    if (!j[key].is_boolean()) return Fail(key, "true or false");
    out = j[key].get<bool>();
    return true;
  }
  bool Str(const char* key, std::string& out) {
    if (!j.contains(key) || j[key].is_null()) return true;
    if (!j[key].is_string()) return Fail(key, "a string");
    out = j[key].get<std::string>();
    return true;
  }
  template <class E>
  bool Enum(const char* key, E& out) {
    int v = 0;
    // Without this test a missing key would pass Int with v still 0, and the cast would overwrite
    // the default in out.
    if (!j.contains(key) || j[key].is_null()) return true;
    if (!Int(key, v)) return false;
    out = static_cast<E>(v);
    return true;
  }
  bool IntList(const char* key, std::vector<int>& out) {
    if (!j.contains(key) || j[key].is_null()) return true;
    if (!j[key].is_array()) return Fail(key, "a list of integers");
    for (const Json& v : j[key]) {
      if (!v.is_number_integer()) return Fail(key, "a list of integers");
      out.push_back(v.get<int>());
    }
    return true;
  }
  bool IntMap(const char* key, std::map<std::string, int>& out) {
    if (!j.contains(key) || j[key].is_null()) return true;
    if (!j[key].is_object()) return Fail(key, "an object of integers");
    for (auto it = j[key].begin(); it != j[key].end(); ++it) {
      if (!it.value().is_number_integer()) return Fail(key, "an object of integers");
      out[it.key()] = it.value().get<int>();
    }
    return true;
  }
  bool Fail(const char* key, const char* what) {
    error = std::string("field ") + key + ": expected " + what;
    return false;
  }
};

bool Read(const Json& j, LevelConfig& c, std::string& e) { return Reader{j, e}.Int("id", c.id); }

bool Read(const Json& j, SkinConfig& c, std::string& e) {
  Reader r{j, e};
  if (!(r.Int("id", c.id) && r.Int("count", c.count) && r.Str("image", c.image) && r.Enum("type", c.type) &&
        r.IntList("color", c.color))) {
    return false;
  }
  // No colour at all is allowed, and GetColor then gives white; a list of one or two entries is
  // refused.
  if (!c.color.empty() && c.color.size() < 3) return r.Fail("color", "at least three entries");
  return true;
}

bool Read(const Json& j, RewardConfig& c, std::string& e) {
  Reader r{j, e};
  return r.Int("id", c.id) && r.Enum("type", c.type) && r.Int("count", c.count) && r.Str("image", c.image) &&
         r.Int("probability", c.probability) && r.Bool("experienceSkin", c.experienceSkin) && r.IntMap("extra", c.extra);
}

bool Read(const Json& j, DailyBonusConfig& c, std::string& e) {
  Reader r{j, e};
  return r.Int("id", c.id) && r.Enum("type", c.type) && r.Int("count", c.count) && r.Int("extra", c.extra) &&
         r.Str("image", c.image) && r.Bool("experienceSkin", c.experienceSkin);
}

// needsRecords: the game cannot start on an empty table (there is no level 1, no skin 1).
template <class T>
bool LoadConfig(const std::string& path, std::vector<std::shared_ptr<T>>& out, std::string& error,
                bool needsRecords = false) {
  const std::string full = AppConstant::GamePrefix + path;
  std::string err;
  auto text = engine::Resources::LoadText(full, &err);
  if (!text) {
    error = full + ": " + err;
    return false;
  }
  std::string problem;
  Json j = engine::JsonText::Parse<Json>(text->text, &problem);
  if (j.is_discarded() || !j.is_array()) {
    error = full + ": not a JSON array of records" + (problem.empty() ? "" : " (" + problem + ")");
    return false;
  }
  if (needsRecords && j.empty()) {
    error = full + ": no records";
    return false;
  }
  // The records gather in a local list, so a failure at any of them leaves the caller's table as
  // it was.
  std::vector<std::shared_ptr<T>> list;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_object()) {
      error = full + ": record " + std::to_string(i) + " is not an object";
      return false;
    }
    auto rec = std::make_shared<T>();
    if (!Read(j[i], *rec, err)) {
      error = full + ": record " + std::to_string(i) + ": " + err;
      return false;
    }
    list.push_back(std::move(rec));
  }
  out = std::move(list);
  return true;
}

}  // namespace

bool ConfigMan::Reload(std::string* error) {
  std::string err;
  // Every table is tried so that one bad file does not hide another; the first error is reported.
  bool ok = LoadConfig(LEVEL_CONFIG, levelConfigs, err, true);
  // LoadConfig writes err on failure alone, so an empty first means that no table has failed yet.
  std::string first = err;
  // The load has already run as the argument when step is entered, so a false ok does not skip
  // later tables. If skins and wheel both fail, err ends with the wheel's message but first keeps
  // the skins' one. Tables that did load stay replaced even when Reload returns false.
  auto step = [&](bool r) {
    if (!r && first.empty()) first = err;
    ok = ok && r;
  };
  step(LoadConfig(SKIN_CONFIGS, skinConfigs, err, true));
  step(LoadConfig(WHEEL_CONFIGS, wheelConfigList, err));
  step(LoadConfig(DAILY_BONUS_CONFIGS, dailyBonusList, err));
  step(LoadConfig(DAILY_BONUS2_CONFIGS, dailyBonus2List, err));
  if (!ok) {
    if (error) *error = first;
    engine::Log::Error("config load failed: " + first);
  }
  return ok;
}

int ConfigMan::GetMaxLevel() const {
  if (levelConfigs.empty()) {
    engine::Log::Error("GetMaxLevel: the level list is empty");
    return 0;
  }
  // This is the id of the last record, not the record count, so the table must end with the
  // highest level.
  return levelConfigs.back()->id;
}

std::shared_ptr<LevelConfig> ConfigMan::GetLevelConfig(int id) const {
  if (id < 1 || levelConfigs.empty()) {
    engine::Log::Error("GetLevelConfig: no level at position " + std::to_string(id));
    return nullptr;
  }
  // Ids past the end give the last level: with 50 records, id 53 becomes position 50, index 49.
  const size_t pos = std::min<size_t>(static_cast<size_t>(id), levelConfigs.size());
  return levelConfigs[pos - 1];
}

std::shared_ptr<SkinConfig> ConfigMan::GetSkinConfig(int id) const {
  if (id < 1 || static_cast<size_t>(id) > skinConfigs.size()) {
    engine::Log::Error("GetSkinConfig: no skin at position " + std::to_string(id));
    return nullptr;
  }
  return skinConfigs[static_cast<size_t>(id) - 1];
}

// Days are paired by index, and a replaced slot shares the second list's record. The change lasts
// until Reload builds the daily list again.
void ConfigMan::ReplaceConfig() {
  for (size_t i = 0; i < dailyBonusList.size(); ++i) {
    const auto& rec = dailyBonusList[i];
    if (!rec || rec->type != ItemType::SKIN || !PlayerMan::Instance()->HasSkin(rec->extra)) continue;
    if (i >= dailyBonus2List.size()) {
      engine::Log::Error("ReplaceConfig: no replacement for day " + std::to_string(i + 1));
      continue;
    }
    dailyBonusList[i] = dailyBonus2List[i];
  }
}

void ConfigMan::RequestServerCfg() {
  engine::Log::Info("RequestServerCfg");
  HttpManager::Instance()->DoGet(Constant::ConfigUrl, [](bool success, const std::string& text) {
    engine::Log::Info("Server Response:" + engine::Log::Excerpt(text));
    if (!success) return;
    ServerCfg cfg;
    if (!ServerCfg::FromJson(text, cfg)) return;
    // A missing interval is read as 0, so it leaves the ad interval unchanged, as a zero or
    // negative one does.
    if (cfg.interval > 0) AdsManager::Instance()->SetAdInterval(cfg.interval);
  }, HttpManager::ConfigurationBounds());
}

// With weights 20, 30 and 50, r from 0 to 19 picks the first row, 20 to 49 the second and 50 to 99
// the third. Range excludes its upper end, hence max + 1.
int GetRandomCfg(std::span<const PossibilityRow> rows) {
  if (rows.empty()) return 0;
  const int r = engine::Random::Range(0, 100);
  int sum = 0;
  for (const PossibilityRow& row : rows) {
    sum += row.weight;
    if (sum > r) return engine::Random::Range(row.min, row.max + 1);
  }
  return engine::Random::Range(rows[0].min, rows[0].max + 1);
}

}  // namespace Pomelix
