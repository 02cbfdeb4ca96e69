#pragma once
// [SECTION] AppPlayerInfo: the multi-title record (which titles were entered, how often).

#include <map>
#include <string>

#include "shell/AppName.h"

/// Stored as one compact JSON object: {"playCount":{"Pomelix":2},"latestPlayApp":7}.
struct AppPlayerInfo {
  std::map<AppName, int> playCount;         // entries per title over all runs, keyed by member name
  AppName latestPlayApp = AppName::None;    // the title entered last (stored as its number)

  /// Compact JSON, keys in the order above.
  std::string ToJson() const;
  /// Reads stored text; a missing key keeps the new-record value. False with error set when the
  /// text is not such a record (not an object, a value of the wrong type, an unknown title).
  static bool FromJson(const std::string& text, AppPlayerInfo& out, std::string& error);
};
