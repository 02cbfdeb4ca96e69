#pragma once
// [SECTION] InterstitialReturnInfo: payload of "onInterstitialAdFinished".

#include <string>

/// Which advertising channel's interstitial ended. A missing key leaves the default.
struct InterstitialReturnInfo {
  std::string channelName;

  /// Reads a JSON object; false with error set when text is not one or a value has the wrong type.
  static bool FromJson(const std::string& text, InterstitialReturnInfo& out, std::string& error);
};
