/*
 * Finds a state's name in the EnumInfo table, or returns "Unknown".
 */
#include "gameplay/GameStep.h"

namespace Pomelix {

std::string_view GameStepName(GameStep step) {
  for (const auto& [name, value] : engine::EnumInfo<GameStep>::kValues) {
    if (value == step) return name;
  }
  return "Unknown";
}

}  // namespace Pomelix
