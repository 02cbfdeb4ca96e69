/*
 * Lets a level number be edited on a panel and applied to the player. The buttons change only the
 * panel's own copy and its label; nothing reaches PlayerMan until confirming, so closing drops the
 * edit. The frame-rate switch is separate and takes effect at once.
 */
#include "screens/PomelixDebugComponent.h"

#include <algorithm>

#include "data/PlayerMan.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "flow/GameMan.h"
#include "gameplay/FpsLabel.h"
#include "gameplay/PomelixGameView.h"

namespace Pomelix {

void PomelixDebugComponent::CreateAndPop() {
  PomelixDebugComponent* dialog = Make<PomelixDebugComponent>(kTemplate);
  if (!dialog) return;
  // Filled before Popup so the label is right when the panel appears; OnStart reads the player's
  // level again.
  dialog->level = PlayerMan::Instance()->GetLevel();
  dialog->UpdateText();
  dialog->Popup();
}

void PomelixDebugComponent::OnStart() {
  level = PlayerMan::Instance()->GetLevel();
  UpdateText();
  // Without notifying: setting the switch to what is stored is no change.
  if (engine::Toggle* t = fpsToggle.get()) t->SetIsOn(FpsLabel::IsShown(), false);
}

void PomelixDebugComponent::UpdateText() {
  if (engine::Text* label = lblLevel.get()) {
    label->text = engine::Localization::Format(engine::Localization::Translate("debug_level"), level);
  }
}

void PomelixDebugComponent::AddClicked() {
  PlayButtonSound();
  level += 1;
  UpdateText();
}

void PomelixDebugComponent::DecreaseClicked() {
  PlayButtonSound();
  // The floor is 1: from level 1, max(0, 1) gives 1 again.
  level = std::max(level - 1, 1);
  UpdateText();
}

void PomelixDebugComponent::ConfirmClicked() {
  PlayButtonSound();
  // The level is stored before the scene load is requested, so a scene that reads it on loading
  // finds the new value.
  PlayerMan::Instance()->ForceSetLevel(level);
  engine::Engine::Get().scenes().LoadScene(kGameScene);
  Close();
}

void PomelixDebugComponent::OnGoldOpenChanged() { PlayButtonSound(); }

void PomelixDebugComponent::OnFpsChanged() {
  PlayButtonSound();
  const engine::Toggle* t = fpsToggle.get();
  if (!t) return;
  FpsLabel::SetShown(t->isOn());
  // The stored setting changes even when no game view exists; a current view has its display
  // switched directly.
  if (PomelixGameView* view = PomelixGameView::Current()) {
    if (engine::SceneObject* display = view->fps.get()) display->SetActive(t->isOn());
  }
}

void PomelixDebugComponent::CloseClicked() {
  PlayButtonSound();
  Close();
}

}  // namespace Pomelix
