#pragma once
// [SECTION] StateWatch: the runner's --state-changes, STATE lines printed when what a player sees
// changes, for checks that drive a real window from outside and wait on the game's state.

#include <functional>
#include <string>

#include "engine/core/System.h"

namespace pomelix_app {

/// Prints a STATE line with "watch": "changed" in the first frame and in every frame whose
/// ViewState::Summary differs from the last one printed, and one line with "watch": "settled" once
/// the summary has stayed the same for kSettleSeconds and kSettleFrames (a dialog's opening
/// animation is over, so its buttons are where they stay). Lines go to emit as they are made.
class StateWatch : public engine::System {
 public:
  static constexpr double kSettleSeconds = 0.5;  // unscaled
  static constexpr int kSettleFrames = 10;

  explicit StateWatch(std::function<void(const std::string&)> emit);
  /// After the frame's updates, before drawing.
  void OnPreRender() override;

 private:
  std::function<void(const std::string&)> emit_;
  std::string last_;            // summary of the last line printed
  bool printed_ = false;
  bool settled_ = false;        // the settled line for last_ has been printed
  double changedAt_ = 0;        // unscaled seconds
  long long changedFrame_ = 0;
};

}  // namespace pomelix_app
