/*
 * Carries out a title switch: a short wait, the entry of the selected title, then a routine that
 * polls the scene load once per frame and feeds the bar. If the entry fails, no load is started.
 * Leaving the scene drops tracked sounds and open dialogs.
 */
#include "shell/boot/LoadingResourcesScene.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "flow/StoreMan.h"
#include "presentation/AudioPlayer.h"
#include "presentation/Utils.h"
#include "screens/DialogManager.h"
#include "services/AppsMan.h"
#include "shell/AppConstant.h"
#include "shell/boot/LogicMan.h"

void LoadingResourcesScene::OnStart() {
  Utils::DoGC(false);
  // Set directly because ShowProgress never lowers the bar; a fill of 0.8 saved in the scene would
  // otherwise stay until the load passed it.
  if (engine::Image* bar = progress.get()) bar->fillAmount = 0;
  ShowProgress(0);
  // The callback captures this, so the sequence is linked to the scene object.
  engine::tween::NewSequence().SetLink(&sceneObject()).AppendInterval(kStartDelaySeconds).AppendCallback([this] {
    EnterSelectedTitle();
  });
}

void LoadingResourcesScene::EnterSelectedTitle() {
  // Only Pomelix has an entry step here, and its store is set up after StartGame succeeds; other
  // titles go straight to the load.
  if (AppsMan::Instance()->currentAppName == AppName::Pomelix) {
    if (!LogicMan::Instance()->StartGame()) {
      engine::Log::Error("title switch stopped: the configuration tables could not be read");
      return;
    }
    Pomelix::StoreMan::Instance()->Init();
  }
  StartRoutine(LoadYourAsyncScene());
}

engine::Routine LoadingResourcesScene::LoadYourAsyncScene() {
  // With the prefix "Yorvell_" this gives "Yorvell_GameScene"; for Quintaro it is plain
  // "GameScene".
  const std::string name = GetScenPrefix() + GetStartSceneName();
  std::shared_ptr<engine::AsyncSceneLoad> load = engine::Engine::Get().scenes().LoadSceneAsync(name);
  // A load that fails is done too (the scene manager logs why).
  while (!load->isDone()) {
    ShowProgress(load->progress());
    co_await engine::NextFrame();
  }
}

void LoadingResourcesScene::ShowProgress(float p) {
  engine::Image* bar = progress.get();
  if (!bar || p < bar->fillAmount) return;
  bar->fillAmount = p;
}

std::string LoadingResourcesScene::GetScenPrefix() const {
  return AppsMan::Instance()->currentAppName == AppName::Quintaro ? "" : AppConstant::ScenePrefix;
}

void LoadingResourcesScene::OnDestroy() {
  // Instance() would create a missing manager during teardown, hence the HasInstance checks.
  if (AudioPlayer::HasInstance()) AudioPlayer::Instance()->ClearAll();
  // No dialog outlives a scene change through the loading scenes.
  if (DialogManager::HasInstance()) DialogManager::Instance()->CloseAll();
  Utils::DoGC(false);
}
