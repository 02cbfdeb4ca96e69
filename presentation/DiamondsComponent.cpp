/*
 * Shows the diamond total on a label and animates it when an update event arrives. OnStart
 * prepares the label, sets the current total and subscribes; OnUpdateDiamonds then hands each
 * change to the label's NumberAnimation, and OnDestroy unsubscribes. A file-wide reference
 * remembers the counter started last, for the state dump.
 */
#include "presentation/DiamondsComponent.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StateDump.h"
#include "engine/ui/Text.h"
#include "presentation/NumberAnimation.h"
#include "presentation/ServiceRequests.h"
#include "shell/EventNames.h"
#include "shell/TTEventDispatcher.h"

namespace {

// The counter of the screen opened last, for the state line of scripted runs.
engine::Ref<DiamondsComponent>& Shown() {
  static engine::Ref<DiamondsComponent> shown;
  return shown;
}

}  // namespace

void DiamondsComponent::OnStart() {
  Shown() = this;
  // The callback captures nothing and looks up Shown() when it runs, so it follows the latest
  // counter and answers null once that or its label is gone.
  engine::StateDump::Register("diamondCounter", [] {
    DiamondsComponent* counter = Shown().get();
    engine::Text* text = counter ? counter->lblDiamond.get() : nullptr;
    return text ? "\"" + text->text + "\"" : std::string("null");
  });
  engine::Text* label = lblDiamond.get();
  if (!label) {
    engine::Log::Error("DiamondsComponent on " + sceneObject().Path() + ": no lblDiamond; the total is not shown");
  } else {
    NumberAnimation* count = label->sceneObject().GetComponent<NumberAnimation>();
    if (!count) count = label->sceneObject().AddComponent<NumberAnimation>();
    // Init must come before any PlayNumAnim, as it takes the label the count writes to.
    count->Init("", "");
    label->text = std::to_string(ServiceRequests::GetDiamonds());
  }
  TTEventDispatcher::Instance()->AddEventListener(EventNames::UpdateDiamonds,
                                                  TTListenerSelector::Of(this, &DiamondsComponent::OnUpdateDiamonds));
}

void DiamondsComponent::OnUpdateDiamonds(TTEvent& e) {
  auto* update = dynamic_cast<DiamondsUpdate*>(e.data.get());
  engine::Text* label = lblDiamond.get();
  if (!update || !label) return;
  if (auto* count = label->sceneObject().GetComponent<NumberAnimation>()) {
    // With a new total of 120 and a delta of 20 the label counts from 100 to 120.
    count->PlayNumAnim(update->diamonds - update->delta, update->diamonds, [] {});
  }
}

void DiamondsComponent::OnDestroy() {
  // A newer counter may have taken the place already; its reference must stay.
  if (Shown().get() == this) Shown().reset();
  if (!TTEventDispatcher::HasInstance()) return;
  TTEventDispatcher::Instance()->RemoveEventListener(
      EventNames::UpdateDiamonds, TTListenerSelector::Of(this, &DiamondsComponent::OnUpdateDiamonds));
}
