#pragma once
// [SECTION] TimedAutoplay: the bot, with its own time handed to RunMetrics so that frame figures
// are the game's cost alone.

#include "app/Autoplay.h"

namespace pomelix_app {

class TimedAutoplay : public Autoplay {
 public:
  using Autoplay::Autoplay;
  /// The bot's turn; its duration goes to the engine's RunMetrics system when there is one.
  void OnInput() override;
};

}  // namespace pomelix_app
