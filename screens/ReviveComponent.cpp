/*
 * Offers one revive against a running clock and reports the outcome through a single callback.
 * Update counts down and closes at the end, ContinueClicked stops the clock and waits for the
 * video, and both paths meet in Close, where closed_ lets the callback run once at most.
 */
#include "screens/ReviveComponent.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/AdsManager.h"
#include "services/AppsMan.h"

void ReviveComponent::CreateAndPop(std::function<void(bool)> reviveCallback) {
  ReviveComponent* dialog = Make<ReviveComponent>(kTemplate);
  // A dialog that cannot be made counts as a declined revive, so the caller still gets its answer.
  if (!dialog) {
    if (reviveCallback) reviveCallback(false);
    return;
  }
  dialog->Init(std::move(reviveCallback));
  dialog->Popup();
}

void ReviveComponent::Init(std::function<void(bool)> callback) {
  reviveCallback = std::move(callback);
  ShowTime();
}

void ReviveComponent::ShowTime() {
  // The cast cuts off the fraction: 3.9 shows 3, and the last second shows 0. max keeps a long
  // frame, say -1.5, from showing -1.
  if (engine::Text* label = countDownText.get()) label->text = std::to_string(static_cast<int>(std::max(time, 0.0f)));
  if (engine::Image* ring = countDownRing.get()) ring->fillAmount = std::clamp(time / kCountdownSeconds, 0.0f, 1.0f);
}

void ReviveComponent::Update() {
  if (stopped || closed_) return;
  time -= engine::Time::unscaledDeltaTime();
  ShowTime();
  if (time < 0) Close();
}

void ReviveComponent::ContinueClicked() {
  PlayButtonSound();
  if (closed_ || stopped) return;
  if (!AdsManager::Instance()->IsRewardVideoReady()) return;
  stopped = true;
  const engine::Ref<ReviveComponent> self(this);
  AppsMan::Instance()->CheckAndShowRewardVideo("revive", [self](bool rewarded) {
    ReviveComponent* dialog = self.get();
    if (!dialog || !rewarded) return;
    // Must be set before Close, which reads it for the callback.
    dialog->revived = true;
    dialog->Close();
  });
}

void ReviveComponent::CloseClicked() {
  PlayButtonSound();
  Close();
}

void ReviveComponent::Close() {
  if (closed_) return;
  closed_ = true;
  std::function<void(bool)> callback = std::move(reviveCallback);
  reviveCallback = nullptr;
  const bool result = revived;
  DialogComponent::Close();
  if (callback) callback(result);
}
