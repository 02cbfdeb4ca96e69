/*
 * Converts between titles and their names by searching one shared table in both directions.
 */
#include "shell/AppName.h"

#include "shell/AppNameEnumInfo.h"

std::string_view AppNameToString(AppName name) {
  for (const auto& [text, value] : engine::EnumInfo<AppName>::kValues) {
    if (value == name) return text;
  }
  return "";
}

bool AppNameFromString(std::string_view text, AppName& out) {
  for (const auto& [t, value] : engine::EnumInfo<AppName>::kValues) {
    if (t == text) {
      out = value;
      return true;
    }
  }
  // Matching is exact and case-sensitive; out keeps its old value here.
  return false;
}
