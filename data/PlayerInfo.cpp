/*
 * Converts the player record to JSON text and back. ToJson writes the fields in a fixed order, and
 * FromJson lays the text over a freshly constructed record through one small reader per kind of
 * value. The readers share one error string and return false at the first bad value, which ends
 * the whole read. An absent map is written as null and null is read as absent, so that state
 * survives a round trip. A new field has to be added to both directions, or it is lost at the next
 * load.
 */
#include "data/PlayerInfo.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/templates/WholeNumber.h"
#include "presentation/Utils.h"

namespace Pomelix {
namespace {

using OJson = nlohmann::ordered_json;
using Json = nlohmann::json;

// JSON keys are strings, so the numbers become decimal text. The ordered object keeps the map's
// numeric order, which puts 2 before 10.
template <class V>
OJson IntMap(const std::map<int, V>& m) {
  OJson o = OJson::object();
  for (const auto& [k, v] : m) o[std::to_string(k)] = v;
  return o;
}

// The readers below follow the record's rules: a missing key keeps the constructed value, an
// unknown key is ignored, a value of the wrong kind makes the whole text unreadable.
// Whole numbers are read whatever their JSON form (300 and 300.0 alike, as other writers store
// counts); a fraction or a value past the field's range is not a value of the field.
template <class T>
bool ReadInt(const Json& j, const char* key, T& out, std::string& error) {
  if (!j.contains(key) || j[key].is_null()) return true;
  if (engine::ReadWholeNumber(j[key], out)) return true;
  // For the int field level this reads "level: expected a whole number from -2147483648 to
  // 2147483647".
  error = std::string(key) + ": expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) +
          " to " + std::to_string(std::numeric_limits<T>::max());
  return false;
}

bool ReadBool(const Json& j, const char* key, bool& out, std::string& error) {
  if (!j.contains(key) || j[key].is_null()) return true;
  if (j[key].is_boolean()) {
    out = j[key].get<bool>();
    return true;
  }
  // Integers are taken as flags too: 0 is false and any other value is true.
  if (j[key].is_number_integer()) {
    out = j[key].get<int64_t>() != 0;
    return true;
  }
  error = std::string(key) + ": expected true or false";
  return false;
}

bool ReadFloat(const Json& j, const char* key, float& out, std::string& error) {
  if (!j.contains(key) || j[key].is_null()) return true;
  // A number beyond float range would read as infinity, which JSON cannot write back (it
  // became null, then 0, at the next save).
  if (j[key].is_number() && std::isfinite(j[key].get<float>())) {
    out = j[key].get<float>();
    return true;
  }
  error = std::string(key) + ": expected a number within float range";
  return false;
}

// The whole key must be a number that fits an int. from_chars reports empty or oversized text
// through ec, and the test on p refuses trailing characters, as in "12a"; a leading space or plus
// sign fails as well.
bool ParseIntKey(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

// A missing or null key leaves the optional empty, which differs from a stored empty object:
// FixPlayer fills in the first and keeps the second.
template <class V, class Reader>
bool ReadIntMap(const Json& j, const char* key, std::optional<std::map<int, V>>& out, Reader readValue,
                std::string& error) {
  if (!j.contains(key) || j[key].is_null()) return true;
  if (!j[key].is_object()) {
    error = std::string(key) + ": expected an object";
    return false;
  }
  // Filled locally, so out is untouched when an entry turns out bad.
  std::map<int, V> m;
  for (auto it = j[key].begin(); it != j[key].end(); ++it) {
    int k = 0;
    V v{};
    if (!ParseIntKey(it.key(), k) || !readValue(it.value(), v)) {
      error = std::string(key) + ": bad entry \"" + engine::Log::Excerpt(it.key()) + "\"";
      return false;
    }
    // Different texts can name the same number, such as "01" and "1"; the entry visited later
    // wins.
    m[k] = v;
  }
  out = std::move(m);
  return true;
}

}  // namespace

PlayerInfo PlayerInfo::Constructed() {
  PlayerInfo p;
  // Stored text that has no createDt keeps this time, so such a player counts as registered at the
  // moment of loading.
  p.createDt = Utils::GetCurrentTime();
  return p;
}

PlayerInfo PlayerInfo::CreateDefault() {
  PlayerInfo p = Constructed();
  p.skinTimeMap.emplace();
  p.keyCollectedMap.emplace();
  // Skin 1 has to be owned from the start because currentSkinId begins at 1.
  p.skinMap = std::map<int, bool>{{1, true}};
  p.itemMap.emplace();
  return p;
}

std::string PlayerInfo::ToJson() const {
  OJson o;
  o["level"] = level;
  o["diamonds"] = diamonds;
  o["rated"] = rated;
  o["guided"] = guided;
  o["currentSkinId"] = currentSkinId;
  o["interstitialAdCount"] = interstitialAdCount;
  o["rewardedAdCount"] = rewardedAdCount;
  o["createDt"] = createDt;
  o["skinTimeMap"] = skinTimeMap ? IntMap(*skinTimeMap) : OJson();
  o["currentKeyCount"] = currentKeyCount;
  o["keyCollectedMap"] = keyCollectedMap ? IntMap(*keyCollectedMap) : OJson();
  o["skinMap"] = skinMap ? IntMap(*skinMap) : OJson();
  if (itemMap) {
    OJson items = OJson::object();
    // Items are keyed by name, so renaming an item type makes records already stored with the old
    // name unreadable to FromJson.
    for (const auto& [type, count] : *itemMap) items[std::string(ItemTypeName(type))] = count;
    o["itemMap"] = items;
  } else {
    o["itemMap"] = OJson();
  }
  o["randomSkinCount"] = randomSkinCount;
  o["skinGuided"] = skinGuided;
  o["lastLoginDay"] = lastLoginDay;
  o["consecutiveLoginDays"] = consecutiveLoginDays;
  o["lastClaimDailyBonusDay"] = lastClaimDailyBonusDay;
  // The shortest text that reads back as the same float: 0.4, not 0.4000000059604645.
  o["skinPercent"] = std::stod(engine::FormatFloat(skinPercent));
  o["waitSkinId"] = waitSkinId;
  return o.dump();
}

bool PlayerInfo::FromJson(const std::string& text, PlayerInfo& out, std::string& error) {
  std::string problem;
  Json j = engine::JsonText::Parse<Json>(text, &problem);
  if (j.is_discarded() || !j.is_object()) {
    error = problem.empty() ? "not a JSON object" : "not a JSON object: " + problem;
    return false;
  }
  // Everything is read into p and moved to out at the very end, so a failed read leaves the
  // caller's record alone.
  PlayerInfo p = Constructed();
  // The && chain stops at the first failure, so error describes that field and no later reader
  // overwrites it.
  const bool ok =
      ReadInt(j, "level", p.level, error) && ReadInt(j, "diamonds", p.diamonds, error) &&
      ReadBool(j, "rated", p.rated, error) && ReadBool(j, "guided", p.guided, error) &&
      ReadInt(j, "currentSkinId", p.currentSkinId, error) &&
      ReadInt(j, "interstitialAdCount", p.interstitialAdCount, error) &&
      ReadInt(j, "rewardedAdCount", p.rewardedAdCount, error) && ReadInt(j, "createDt", p.createDt, error) &&
      ReadIntMap<int64_t>(j, "skinTimeMap", p.skinTimeMap,
                          [](const Json& v, int64_t& o) { return engine::ReadWholeNumber(v, o); },
                          error) &&
      ReadInt(j, "currentKeyCount", p.currentKeyCount, error) &&
      ReadIntMap<bool>(j, "keyCollectedMap", p.keyCollectedMap,
                       [](const Json& v, bool& o) {
                         // Map values are stricter than the single flags read by ReadBool: a 1 in
                         // place of true makes the whole record unreadable.
                         if (!v.is_boolean()) return false;
                         o = v.get<bool>();
                         return true;
                       },
                       error) &&
      ReadIntMap<bool>(j, "skinMap", p.skinMap,
                       [](const Json& v, bool& o) {
                         if (!v.is_boolean()) return false;
                         o = v.get<bool>();
                         return true;
                       },
                       error) &&
      ReadInt(j, "randomSkinCount", p.randomSkinCount, error) && ReadBool(j, "skinGuided", p.skinGuided, error) &&
      ReadInt(j, "lastLoginDay", p.lastLoginDay, error) &&
      ReadInt(j, "consecutiveLoginDays", p.consecutiveLoginDays, error) &&
      ReadInt(j, "lastClaimDailyBonusDay", p.lastClaimDailyBonusDay, error) &&
      ReadFloat(j, "skinPercent", p.skinPercent, error) && ReadInt(j, "waitSkinId", p.waitSkinId, error);
  if (!ok) return false;
  // Read apart from the other maps because its keys are item names, which ReadIntMap would refuse.
  if (j.contains("itemMap") && !j["itemMap"].is_null()) {
    if (!j["itemMap"].is_object()) {
      error = "itemMap: expected an object";
      return false;
    }
    std::map<ItemType, int> items;
    for (auto it = j["itemMap"].begin(); it != j["itemMap"].end(); ++it) {
      ItemType t{};
      int count = 0;
      // An unknown item name refuses the whole record rather than dropping the entry, which would
      // lose the count at the next save.
      if (!ItemTypeFromName(it.key(), t) || !engine::ReadWholeNumber(it.value(), count)) {
        error = "itemMap: bad entry \"" + engine::Log::Excerpt(it.key()) + "\"";
        return false;
      }
      items[t] = count;
    }
    p.itemMap = std::move(items);
  }
  out = std::move(p);
  return true;
}

}  // namespace Pomelix
