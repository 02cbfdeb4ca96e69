/*
 * Edits a working copy of the player's level; the plus and minus buttons change and redraw only
 * that copy, and PlayerMan sees it on confirm.
 */
#include "screens/PomelixDebugComponent.h"

#include <algorithm>

#include "data/PlayerMan.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

namespace Pomelix {

void PomelixDebugComponent::CreateAndPop() {
  PomelixDebugComponent* dialog = Make<PomelixDebugComponent>(kTemplate);
  if (!dialog) return;
  dialog->level = PlayerMan::Instance()->GetLevel();
  dialog->UpdateText();
  dialog->Popup();
}

void PomelixDebugComponent::OnStart() {
  // Reads the level again, so a panel not opened through CreateAndPop also starts from the
  // player's level.
  level = PlayerMan::Instance()->GetLevel();
  UpdateText();
}

void PomelixDebugComponent::UpdateText() {
  if (engine::Text* label = lblLevel.get()) label->text = "Level:" + std::to_string(level);
}

void PomelixDebugComponent::AddClicked() {
  PlayButtonSound();
  level += 1;
  UpdateText();
}

void PomelixDebugComponent::DecreaseClicked() {
  PlayButtonSound();
  // At level 1 this is max(0, 1), so it stays at 1.
  level = std::max(level - 1, 1);
  UpdateText();
}

void PomelixDebugComponent::ConfirmClicked() {
  PlayButtonSound();
  // Stored before the scene load, so the game scene starts with the new level.
  PlayerMan::Instance()->ForceSetLevel(level);
  engine::Engine::Get().scenes().LoadScene(kGameScene);
  Close();
}

void PomelixDebugComponent::OnGoldOpenChanged() { PlayButtonSound(); }

void PomelixDebugComponent::CloseClicked() {
  PlayButtonSound();
  Close();
}

}  // namespace Pomelix
