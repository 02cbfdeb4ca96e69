#include "shell/boot/PomelixMenuComponent.h"

#include "engine/core/Engine.h"
#include "flow/GameMan.h"
#include "presentation/AudioPlayer.h"
#include "screens/SettingComponent.h"
#include "shell/boot/LogicMan.h"

namespace Pomelix {

void PomelixMenuComponent::PlayClicked() {
  AudioPlayer::Instance()->PlayEffectByKey("button");
  if (!LogicMan::HasInstance() || !LogicMan::Instance()->started) {
    // Opened straight from a script or a shortcut: the tables and the record are not read yet.
    engine::Engine::Get().scenes().LoadScene(kBootScene);
    return;
  }
  GameMan::Instance()->CheckAndEnterGameScene();
}

void PomelixMenuComponent::SettingClicked() {
  AudioPlayer::Instance()->PlayEffectByKey("button");
  SettingComponent::CreateAndPop();
}

}  // namespace Pomelix
