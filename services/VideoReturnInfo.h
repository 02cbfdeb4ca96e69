#pragma once
// [SECTION] VideoReturnInfo: payload of "onVideoAdFinished".

#include <string>

/// The outcome of a rewarded video. A missing key leaves the default (not skipped).
struct VideoReturnInfo {
  bool isSkipped = false;  // the viewer left before earning the reward

  /// Reads a JSON object; false with error set when text is not one or a value has the wrong type.
  static bool FromJson(const std::string& text, VideoReturnInfo& out, std::string& error);
};
