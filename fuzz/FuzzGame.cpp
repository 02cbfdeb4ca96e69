/*
 * Puts the process-wide state of the game back to a known start before an input and tears it down
 * afterwards. Begin and End are meant to be called as a pair around the code under test.
 */
#include "fuzz/FuzzGame.h"

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/i18n/Localization.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/TweenSystem.h"
#include "services/AndroidUtils.h"
#include "services/NativeCallBack.h"
#include "services/NativeMessagePump.h"
#include "shell/AppConstant.h"
#include "shell/boot/GamePrepare.h"

namespace pomelix_fuzz {

engine::NativeBridgeDouble& FuzzGame::Begin() {
  engine::Prefs::Close();  // a fresh in-memory store
  engine::Clock::Freeze(kStartMs);
  // A fixed seed and a frozen clock let the same input take the same path when it is replayed.
  engine::Random::Seed(7);
  engine::Localization::Clear();
  engine::Device::ClearOverrides();
  engine::Engine::Create();
  engine::Engine::Get().AddSystem<engine::TweenSystem>();
  engine::Engine::Get().AddSystem<NativeMessagePump>();
  AppConstant::ResetForTests();
  // Set after ResetForTests, so the reset cannot undo the prefixes.
  AppConstant::GamePrefix = "Pomelix/";
  AppConstant::ScenePrefix = "Pomelix_";
  GamePrepare::ResetForTests();
  NativeCallBack::ResetForTests();
  engine::QualitySettings::Reset();
  auto bridge = std::make_unique<engine::NativeBridgeDouble>();
  // Taken before the move; ownership changes hands but the heap object stays put, so the reference
  // remains good.
  engine::NativeBridgeDouble& raw = *bridge;
  AndroidUtils::InstallBridge(std::move(bridge));
  return raw;
}

void FuzzGame::End() {
  engine::Engine::Shutdown();
  // Replaces the double, so the reference returned by Begin must not be used after this.
  AndroidUtils::InstallBridge(nullptr);
  engine::Clock::UseSystem();
  engine::Device::ClearOverrides();
  engine::Random::ClearQueue();
}

}  // namespace pomelix_fuzz
