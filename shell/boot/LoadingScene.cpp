#include "shell/boot/LoadingScene.h"

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/i18n/Localization.h"
#include "engine/render/QualitySettings.h"
#include "flow/StoreMan.h"
#include "presentation/AudioPlayer.h"
#include "screens/DialogManager.h"
#include "services/AppsMan.h"
#include "shell/GameLanguage.h"
#include "shell/boot/LogicMan.h"

int LoadingScene::ChooseQualityLevel(int memoryMb) {
  if (memoryMb >= kHighMemoryMb) return 5;
  if (memoryMb > kLowMemoryMb) return 3;
  return 0;
}

void LoadingScene::OnEnterGameScene() {
  engine::Localization::SetLanguage("Chinese");
  // A player's own choice of language wins over the default.
  GameLanguage::ApplyStored();
  engine::QualitySettings::SetQualityLevel(ChooseQualityLevel(engine::Device::SystemMemoryMB()), true);
  AppsMan::Instance()->SelectApp(AppName::Pomelix);
  if (!LogicMan::Instance()->StartGame()) {
    engine::Log::Error("start-up stopped: the configuration tables could not be read; the game scene is not loaded");
    // Broken content is not something to play on; the app exits with a failure.
    engine::Engine::Get().RequestQuit(1);
    return;
  }
  Pomelix::StoreMan::Instance()->Init();
  engine::Engine::Get().scenes().LoadScene("Pomelix_GameScene");
  gameSceneRequested_ = true;
}

void LoadingScene::Update() {
  if (!gameSceneRequested_ || !engine::Engine::Get().scenes().pendingScene().empty()) return;
  gameSceneRequested_ = false;
  engine::Log::Error("start-up stopped: the game scene could not be loaded");
  engine::Engine::Get().RequestQuit(1);
}

void LoadingScene::OnDestroy() {
  if (AudioPlayer::HasInstance()) AudioPlayer::Instance()->ClearAll();
  // No dialog outlives a scene change through the loading scenes.
  if (DialogManager::HasInstance()) DialogManager::Instance()->CloseAll();
}
