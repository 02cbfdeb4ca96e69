#pragma once
// [SECTION] StateDump: named parts of the one-line state report of scripted runs.

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Modules and the game register named providers; each returns one JSON value as text.
/// The scenario driver prints them all as one object: STATE {"scene": ..., "<name>": <value>, ...}.
class StateDump {
 public:
  using Provider = std::function<std::string()>;
  /// Adds or replaces the provider called name.
  static void Register(const std::string& name, Provider provider);
  static void Unregister(const std::string& name);
  static std::vector<std::pair<std::string, Provider>> Providers();
  static void Clear();
};

}  // namespace engine
