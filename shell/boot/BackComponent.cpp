/*
 * Leaves the running title for the selection scene.
 */
#include "shell/boot/BackComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "presentation/AudioPlayer.h"

void BackComponent::OnBackClicked() {
  AudioPlayer::Instance()->PlayEffectByKey("button");
  // The scale is global, so a title's paused time would otherwise carry over into the next scene.
  engine::Time::SetTimeScale(1);
  engine::Engine::Get().scenes().LoadScene("SelectScene");
}
