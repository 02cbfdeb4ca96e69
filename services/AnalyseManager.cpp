/*
 * Turns an event name and its parameters into two strings, logs them and passes them to Java
 * through AndroidUtils.
 */
#include "services/AnalyseManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "services/AndroidUtils.h"
#include "shell/AppConstant.h"

std::string AnalyseManager::ParamsToJson(const AnalyticsParams& params) {
  // The ordered type keeps insertion order; the library's default object sorts its keys.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [key, value] : params) j[key] = value;
  // With the default error handler, dump throws on invalid UTF-8, so one bad value would lose the
  // event.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyseManager::TrackEvent(const std::string& name, const AnalyticsParams& obj, bool ignorePrefix) {
  const std::string eventName = ignorePrefix ? name : AppConstant::ScenePrefix + name;
  const std::string params = ParamsToJson(obj);
  engine::Log::Info("trackEvent:" + eventName + ",param:" + params);
  AndroidUtils::Instance()->CallStatic("trackEvent", {eventName, params});
}

void AnalyseManager::TrackEvent(const std::string& name, bool ignorePrefix) { TrackEvent(name, {}, ignorePrefix); }

void AnalyseManager::TrackLoginEvent() { AndroidUtils::Instance()->CallStatic("trackLogin"); }
