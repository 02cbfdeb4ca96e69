/*
 * Parses the payload of an ended rewarded video, accepting only a JSON object.
 */
#include "services/VideoReturnInfo.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

bool VideoReturnInfo::FromJson(const std::string& text, VideoReturnInfo& out, std::string& error) {
  std::string problem;
  const nlohmann::json j = engine::JsonText::Parse(text, &problem);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object" + (problem.empty() ? "" : " (" + problem + ")") + ": " + engine::Log::Excerpt(text);
    return false;
  }
  VideoReturnInfo info;
  // Without the key the struct's own default stands; a value such as 0 or "false" is an error.
  if (auto it = j.find("isSkipped"); it != j.end()) {
    if (!it->is_boolean()) {
      error = "isSkipped is not a bool: " + engine::Log::Excerpt(text);
      return false;
    }
    info.isSkipped = it->get<bool>();
  }
  // Assigned last, so on failure the caller keeps what it had.
  out = info;
  return true;
}
