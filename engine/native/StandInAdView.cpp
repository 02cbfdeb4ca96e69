/*
 * Maps the exact lower-case words to ad modes; "Ready" or an empty text gives nullopt.
 */
#include "engine/native/StandInAdView.h"

namespace engine {

std::optional<StandInAdMode> ParseStandInAdMode(std::string_view text) {
  if (text == "ready") return StandInAdMode::Ready;
  if (text == "none") return StandInAdMode::None;
  if (text == "skip") return StandInAdMode::Skip;
  return std::nullopt;
}

}  // namespace engine
