#include "shell/AppPlayerInfo.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

std::string AppPlayerInfo::ToJson() const {
  nlohmann::ordered_json j;
  j["playCount"] = nlohmann::ordered_json::object();
  for (const auto& [name, count] : playCount) j["playCount"][std::string(AppNameToString(name))] = count;
  j["latestPlayApp"] = static_cast<int>(latestPlayApp);
  return j.dump();
}

bool AppPlayerInfo::FromJson(const std::string& text, AppPlayerInfo& out, std::string& error) {
  std::string problem;
  const nlohmann::json j = engine::JsonText::Parse(text, &problem);
  if (j.is_discarded() || !j.is_object()) {
    error = problem.empty() ? "not a JSON object" : "not a JSON object: " + problem;
    return false;
  }
  AppPlayerInfo info;
  if (auto it = j.find("playCount"); it != j.end() && !it->is_null()) {
    if (!it->is_object()) {
      error = "playCount is not an object";
      return false;
    }
    for (const auto& [key, value] : it->items()) {
      AppName name;
      if (!AppNameFromString(key, name) || name == AppName::None) {
        error = "playCount names no title: " + engine::Log::Excerpt(key);
        return false;
      }
      if (!value.is_number_integer() || value < 0 || value > std::numeric_limits<int>::max()) {
        error = "playCount of " + engine::Log::Excerpt(key) + " is not a count: " + engine::JsonText::Excerpt(value);
        return false;
      }
      info.playCount[name] = value.get<int>();
    }
  }
  if (auto it = j.find("latestPlayApp"); it != j.end()) {
    const bool inRange = it->is_number_integer() && *it >= static_cast<int>(AppName::None) &&
                         *it <= static_cast<int>(AppName::Yorvell);
    if (!inRange) {
      error = "latestPlayApp is not a title number: " + engine::JsonText::Excerpt(*it);
      return false;
    }
    info.latestPlayApp = static_cast<AppName>(it->get<int>());
  }
  out = std::move(info);
  return true;
}
