#pragma once
// [SECTION] AnalyseManager: analytics events to the Java side, with or without the title prefix.

#include <string>

#include "services/AnalyticsParams.h"
#include "shell/SceneSingleton.h"

/// Sends analytics events. Events are named AppConstant::ScenePrefix + name unless ignorePrefix.
class AnalyseManager : public SceneSingleton<AnalyseManager> {
 public:
  /// Logs "trackEvent:<name>,param:<json>" and calls Java "trackEvent"(name, json).
  void TrackEvent(const std::string& name, const AnalyticsParams& obj, bool ignorePrefix);
  /// Same with no parameters ("{}").
  void TrackEvent(const std::string& name, bool ignorePrefix);
  /// Java "trackLogin"().
  void TrackLoginEvent();

  /// The JSON object text of params, members in order; a repeated key keeps its first place
  /// and takes the last value. Bytes that are not UTF-8 are replaced.
  static std::string ParamsToJson(const AnalyticsParams& params);
};
