/*
 * Handles the button by drawing a title first and switching only if there is one; the action is
 * logged under the title being left, before SelectApp changes the selection.
 */
#include "services/PlayerOtherComponent.h"

#include "engine/core/Engine.h"
#include "presentation/AudioPlayer.h"
#include "services/AppsMan.h"

void PlayerOtherComponent::PlayOtherClicked() {
  AudioPlayer::Instance()->PlayEffectByKey("button");
  AppsMan* apps = AppsMan::Instance();
  const PromCfg picked = apps->GetRandomPromCfg(excludeAppName);
  if (picked.name == AppName::None) return;  // logged by the pick
  AppsMan::LogAppAction("ZPlayOther", excludeAppName);
  apps->SelectApp(picked.name);
  engine::Engine::Get().scenes().LoadScene("LoadingResourcesScene");
}
