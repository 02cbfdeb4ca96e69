/*
 * Reads the server's configuration answer into a ServerCfg. Two small readers share one contract:
 * a missing key succeeds and keeps the default, while a wrong type sets error and fails the whole
 * read.
 */
#include "services/ServerCfg.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace {

bool ReadInt(const nlohmann::json& j, const char* key, int& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  // The type is tested before the value is converted: 30 passes, while 30.0 and "30" fail.
  if (!it->is_number_integer() || *it < std::numeric_limits<int>::min() || *it > std::numeric_limits<int>::max()) {
    error = std::string(key) + " is not a whole number: " + engine::JsonText::Excerpt(*it);
    return false;
  }
  out = it->get<int>();
  return true;
}

bool ReadBool(const nlohmann::json& j, const char* key, bool& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  // Only true and false pass; 0 and 1 are numbers and fail.
  if (!it->is_boolean()) {
    error = std::string(key) + " is not a bool: " + engine::JsonText::Excerpt(*it);
    return false;
  }
  out = it->get<bool>();
  return true;
}

}  // namespace

bool ServerCfg::FromJson(const std::string& text, ServerCfg& out, std::string& error) {
  std::string problem;
  const nlohmann::json j = engine::JsonText::Parse(text, &problem);
  if (j.is_discarded() || !j.is_object()) {
    error = problem.empty() ? "not a JSON object" : "not a JSON object: " + problem;
    return false;
  }
  ServerCfg cfg;
  // The chain stops at the first bad key, so error names that one and later keys are not read.
  if (!ReadInt(j, "longInterval", cfg.longInterval, error) || !ReadInt(j, "shortInterval", cfg.shortInterval, error) ||
      !ReadBool(j, "union3", cfg.union3, error) || !ReadBool(j, "noUnion3", cfg.noUnion3, error)) {
    return false;
  }
  // Reached only when the four reads succeeded, so out never holds a half-read configuration.
  out = cfg;
  return true;
}
