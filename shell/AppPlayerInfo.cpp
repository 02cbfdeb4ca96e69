/*
 * Turns the multi-title record into its stored JSON text and back. Counts are keyed by title name
 * while the last title is a plain number, so reading checks each kind separately. The values read
 * are gathered in a local record that replaces the caller's only once every check has passed.
 */
#include "shell/AppPlayerInfo.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/templates/WholeNumber.h"

std::string AppPlayerInfo::ToJson() const {
  nlohmann::ordered_json j;
  // Created before the loop so that a record without entries still writes both keys:
  // {"playCount":{},"latestPlayApp":-1}.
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
  // A null playCount counts as missing and leaves the map empty.
  if (auto it = j.find("playCount"); it != j.end() && !it->is_null()) {
    if (!it->is_object()) {
      error = "playCount is not an object";
      return false;
    }
    for (const auto& [key, value] : it->items()) {
      AppName name;
      // None is a member of the enum but not a title, so it is refused even if its name is
      // recognised.
      if (!AppNameFromString(key, name) || name == AppName::None) {
        error = "playCount names no title: " + engine::Log::Excerpt(key);
        return false;
      }
      // A count written as 3.0 is still a count; a fraction or a negative number is not.
      int count = 0;
      if (!engine::ReadWholeNumber(value, count) || count < 0) {
        error = "playCount of " + engine::Log::Excerpt(key) + " is not a count: " + engine::JsonText::Excerpt(value);
        return false;
      }
      info.playCount[name] = count;
    }
  }
  if (auto it = j.find("latestPlayApp"); it != j.end()) {
    int number = 0;
    // Accepts -1 (None) to 20 (Yorvell); 21 is refused. A title numbered above Yorvell needs this
    // upper bound moved, or its own records become unreadable.
    const bool inRange = engine::ReadWholeNumber(*it, number) && number >= static_cast<int>(AppName::None) &&
                         number <= static_cast<int>(AppName::Yorvell);
    if (!inRange) {
      error = "latestPlayApp is not a title number: " + engine::JsonText::Excerpt(*it);
      return false;
    }
    info.latestPlayApp = static_cast<AppName>(number);
  }
  out = std::move(info);
  return true;
}
