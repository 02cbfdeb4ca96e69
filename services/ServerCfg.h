#pragma once
// [SECTION] ServerCfg: the union configuration the server sends at start-up.

#include <string>

/// Missing keys leave 0 or false.
struct ServerCfg {
  int longInterval = 0;   // s; the new long interstitial interval when above 0
  int shortInterval = 0;  // s; the new default interstitial interval when above 0
  bool union3 = false;    // marks the install as part of the union ("is_union")
  bool noUnion3 = false;

  /// Reads a JSON object; false with error set when text is not one or a value has the wrong type.
  static bool FromJson(const std::string& text, ServerCfg& out, std::string& error);
};
