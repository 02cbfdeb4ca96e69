/*
 * Drives a cross-promotion icon: while promotion is open, Update draws a title from AppsMan at a
 * fixed pace, and a click acts on whatever title currentCfg then holds. Both the picture and the
 * click read that one field, so the player goes to the title on show.
 */
#include "services/ImportComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "presentation/AudioPlayer.h"
#include "presentation/Utils.h"
#include "services/AnalyseManager.h"
#include "services/AppsMan.h"

void ImportComponent::OnStart() {
  if (!AppsMan::Instance()->IsCrossOpened()) {
    sceneObject().SetActive(false);
    return;
  }
  RandomIcon();
}

void ImportComponent::Update() {
  if (stopped) return;
  deltaTime += engine::Time::deltaTime();
  // The running total is never reset; only the mark moves, to the time of this frame. A pick at
  // 3.02 s puts the next at 6.02 s or later.
  if (deltaTime - lastChangeTime >= kChangeSeconds) {
    lastChangeTime = deltaTime;
    RandomIcon();
  }
}

void ImportComponent::RandomIcon() {
  currentCfg = AppsMan::Instance()->GetRandomPromCfg(AppName::Jastrel);
  if (engine::Image* image = icon.get()) Utils::SetSpriteFrame(*image, "UI", currentCfg.icon, true);
}

void ImportComponent::ClickIcon() {
  AudioPlayer::Instance()->PlayEffectByKey("button");
  // AppsMan answers with None when it has no candidate, and switching to that would clear the
  // prefixes.
  if (currentCfg.name == AppName::None) {
    engine::Log::Warn("ImportComponent: no promoted title shown; click ignored");
    return;
  }
  engine::tween::KillAll();
  AppsMan::Instance()->SelectApp(currentCfg.name);
  engine::Engine::Get().scenes().LoadScene("LoadingResourcesScene");
  AnalyseManager::Instance()->TrackEvent("CrossClicked", {{"name", AppsMan::GetAppPrefix(currentCfg.name)}}, true);
}
