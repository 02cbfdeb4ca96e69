/*
 * Keeps a list of named dump providers in registration order, with at most one entry per name.
 */
#include "engine/core/StateDump.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<std::pair<std::string, StateDump::Provider>>& List() {
  // Built on first use, so registering from another file's static initializer works.
  static std::vector<std::pair<std::string, StateDump::Provider>> list;
  return list;
}
}  // namespace

void StateDump::Register(const std::string& name, Provider provider) {
  auto& l = List();
  for (auto& [n, p] : l) {
    if (n == name) {
      // Replacing in place keeps the provider's original position.
      p = std::move(provider);
      return;
    }
  }
  l.emplace_back(name, std::move(provider));
}

void StateDump::Unregister(const std::string& name) {
  std::erase_if(List(), [&](const auto& e) { return e.first == name; });
}

std::vector<std::pair<std::string, StateDump::Provider>> StateDump::Providers() { return List(); }

void StateDump::Clear() { List().clear(); }

}  // namespace engine
