/*
 * The result is fixed by the caller before the roll begins; the random values are only for show.
 * ShowRandomMulti displays one value and schedules its own next call until the count is used up,
 * then the view closes itself and the callback runs.
 */
#include "screens/LuckySpinComponent.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "presentation/AudioPlayer.h"

void LuckySpinComponent::CreateAndPop(int multi, const std::array<int, 2>& range, std::function<void()> endCallback) {
  LuckySpinComponent* view = Make<LuckySpinComponent>(kTemplate, false);
  if (!view) {
    // Without the view the drawn value still counts.
    if (endCallback) endCallback();
    return;
  }
  view->InitWith(multi, range, std::move(endCallback));
  view->Popup();
}

void LuckySpinComponent::InitWith(int multi, const std::array<int, 2>& rollRange, std::function<void()> endCallback) {
  range = rollRange;
  randomEndCallback = std::move(endCallback);
  multiNum = multi;
  // Comes last because the first value is shown within this call, from the fields set above.
  StartSpinAnim();
}

void LuckySpinComponent::StartSpinAnim() {
  spinCount = kDisplays;
  // A new serial makes callbacks still pending from an earlier roll return without effect.
  ++rollSerial_;
  ShowRandomMulti();
}

void LuckySpinComponent::ShowRandomMulti() {
  --spinCount;
  AudioPlayer::Instance()->PlayEffectByKey("scatter_1");
  // The count is lowered first, so with kDisplays at 3 it runs 2, 1, 0: two random values, then
  // multiNum. The bounds may come in either order; {5, 2} calls Range(2, 6).
  const int shown = spinCount > 0 ? engine::Random::Range(std::min(range[0], range[1]), std::max(range[0], range[1]) + 1)
                                  : multiNum;
  if (engine::Text* label = lblMulti.get()) label->text = "X" + std::to_string(shown);
  engine::Log::Info("LuckySpin display " + std::to_string(kDisplays - spinCount) + ": X" + std::to_string(shown));
  const uint64_t serial = rollSerial_;
  const engine::Ref<LuckySpinComponent> self(this);
  engine::tween::NewSequence()
      .SetLink(&sceneObject())
      .AppendInterval(spinCount > 0 ? kRollSeconds : kSettleSeconds)
      .AppendCallback([self, serial] {
        LuckySpinComponent* view = self.get();
        if (!view || view->rollSerial_ != serial) return;
        if (view->spinCount > 0) {
          view->ShowRandomMulti();
        } else {
          view->Close();
        }
      });
}

void LuckySpinComponent::Close() {
  if (closed_) return;
  closed_ = true;
  // Taken out before the base Close destroys the view, then run once it has left the stack.
  std::function<void()> done = std::move(randomEndCallback);
  randomEndCallback = nullptr;
  DialogComponent::Close();
  if (done) done();
}
