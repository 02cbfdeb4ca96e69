/*
 * Maps item types to their text names and back through one table, searched from the top in both
 * directions. PlayerInfo stores its item map under these names, so renaming an entry makes records
 * already saved with the old name unreadable.
 */
#include "data/ItemType.h"

#include <utility>

namespace Pomelix {
namespace {
// Each enumerator needs a row here: without one its name is empty, and ItemTypeFromName cannot
// read that back.
constexpr std::pair<std::string_view, ItemType> kItemNames[] = {
    {"NONE", ItemType::NONE},
    {"DIAMOND", ItemType::DIAMOND},
    {"SKIN", ItemType::SKIN},
    {"EGG_SKIN", ItemType::EGG_SKIN},
    {"WALL_SKIN", ItemType::WALL_SKIN},
    {"COINS", ItemType::COINS},
    {"BUF", ItemType::BUF},
    {"BOX", ItemType::BOX},
    {"EGG_AND_WALL_SKIN", ItemType::EGG_AND_WALL_SKIN},
    {"SPLIT", ItemType::SPLIT},
    {"NEW", ItemType::NEW},
    {"BOMB", ItemType::BOMB},
    {"PULL", ItemType::PULL},
    {"BG", ItemType::BG},
    {"OBSTACLE", ItemType::OBSTACLE},
    {"ENERGY", ItemType::ENERGY},
    {"SKIN_AND_EGG_SKIN", ItemType::SKIN_AND_EGG_SKIN},
};
}  // namespace

std::string_view ItemTypeName(ItemType t) {
  for (const auto& [name, value] : kItemNames) {
    if (value == t) return name;
  }
  return "";
}

bool ItemTypeFromName(std::string_view name, ItemType& out) {
  for (const auto& [n, value] : kItemNames) {
    if (n == name) {
      out = value;
      return true;
    }
  }
  // An unknown name leaves out unchanged; matching is exact, including case.
  return false;
}

}  // namespace Pomelix
