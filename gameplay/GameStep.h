#pragma once
// [SECTION] GameStep: the states of the level view.

#include <string_view>
#include <utility>

#include "engine/templates/Field.h"

namespace Pomelix {

/// States of a level; the numbers are part of the state dump.
enum class GameStep {
  TapToStart = 0,  // waiting for the start swipe
  PreStart = 1,    // no transition enters it
  Start = 2,       // running
  Revive = 3,      // no transition enters it
  AimGuide = 4,    // no transition enters it
  PreEnd = 5,      // the loss is being booked (only within the loss call)
  End = 6,         // lost; the result screen is pending or open
  Win = 7,         // the finish was reached
};

/// Name of a state as the dump writes it ("TapToStart").
std::string_view GameStepName(GameStep step);

}  // namespace Pomelix

template <>
struct engine::EnumInfo<Pomelix::GameStep> {
  static constexpr std::pair<std::string_view, Pomelix::GameStep> kValues[] = {
      {"TapToStart", Pomelix::GameStep::TapToStart}, {"PreStart", Pomelix::GameStep::PreStart},
      {"Start", Pomelix::GameStep::Start},           {"Revive", Pomelix::GameStep::Revive},
      {"AimGuide", Pomelix::GameStep::AimGuide},     {"PreEnd", Pomelix::GameStep::PreEnd},
      {"End", Pomelix::GameStep::End},               {"Win", Pomelix::GameStep::Win}};
};
