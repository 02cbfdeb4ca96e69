/*
 * Answers a title button's press with a click sound, the selection of appName and a scene load.
 */
#include "shell/boot/TitleButton.h"

#include "engine/core/Engine.h"
#include "presentation/AudioPlayer.h"
#include "services/AppsMan.h"

void TitleButton::OnClicked() {
  AudioPlayer::Instance()->PlayEffectByKey("button");
  AppsMan::Instance()->SelectApp(appName);
  engine::Engine::Get().scenes().LoadScene("LoadingResourcesScene");
}
