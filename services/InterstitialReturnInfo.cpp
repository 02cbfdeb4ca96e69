/*
 * Parses the payload of a closed interstitial, accepting only a JSON object.
 */
#include "services/InterstitialReturnInfo.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

bool InterstitialReturnInfo::FromJson(const std::string& text, InterstitialReturnInfo& out, std::string& error) {
  std::string problem;
  const nlohmann::json j = engine::JsonText::Parse(text, &problem);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object" + (problem.empty() ? "" : " (" + problem + ")") + ": " + engine::Log::Excerpt(text);
    return false;
  }
  // Filled apart from out, so a failed read leaves the caller's value untouched.
  InterstitialReturnInfo info;
  // A missing channelName is no error and leaves the name empty; a null or a number fails.
  if (auto it = j.find("channelName"); it != j.end()) {
    if (!it->is_string()) {
      error = "channelName is not a string: " + engine::Log::Excerpt(text);
      return false;
    }
    info.channelName = it->get<std::string>();
  }
  out = std::move(info);
  return true;
}
