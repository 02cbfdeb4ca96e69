/*
 * Compares the view's summary with the last one in each frame and emits a state line on a change,
 * then one more when it has held still.
 */
#include "app/StateWatch.h"

#include <utility>

#include "app/RunnerCommands.h"
#include "app/ViewState.h"
#include "engine/core/Time.h"

namespace pomelix_app {

StateWatch::StateWatch(std::function<void(const std::string&)> emit) : emit_(std::move(emit)) {}

void StateWatch::OnPreRender() {
  std::string summary = ViewState::Summary();
  const double now = engine::Time::unscaledTime();
  const long long frame = engine::Time::frameCount();
  // printed_ forces the first line even if the first summary is empty like last_.
  if (!printed_ || summary != last_) {
    last_ = std::move(summary);
    printed_ = true;
    settled_ = false;
    changedAt_ = now;
    changedFrame_ = frame;
    emit_(StateLine("changed"));
    return;
  }
  // Both limits must pass: at 10 frames per second, half a second is only 5 frames, so the line
  // waits for the tenth.
  if (!settled_ && now - changedAt_ >= kSettleSeconds && frame - changedFrame_ >= kSettleFrames) {
    settled_ = true;
    emit_(StateLine("settled"));
  }
}

}  // namespace pomelix_app
