/*
 * Parses the video outcome into a local struct and assigns out last, so a failure leaves the
 * caller's value alone.
 */
#include "services/VideoReturnInfo.h"

#include <nlohmann/json.hpp>

bool VideoReturnInfo::FromJson(const std::string& text, VideoReturnInfo& out, std::string& error) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object: " + text;
    return false;
  }
  VideoReturnInfo info;
  if (auto it = j.find("isSkipped"); it != j.end()) {
    // Only true and false pass; 0, 1 or a quoted "true" is an error.
    if (!it->is_boolean()) {
      error = "isSkipped is not a bool: " + text;
      return false;
    }
    info.isSkipped = it->get<bool>();
  }
  out = info;
  return true;
}
