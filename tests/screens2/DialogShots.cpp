// screens2_shots OUT_DIR [--lang English|Chinese] [NAME...]: draws the dialogs of this set
// offscreen over the first level of the game, one after the other, and writes OUT_DIR/NAME.png
// for each (720 x 1280). Without names, every dialog. The same set-up as the game: the stand-in
// Java side, the term table, the start-up scene, the real templates and art.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/i18n/Localization.h"
#include "engine/native/StandInSdk.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/platform/Platform.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/RegisterUi.h"
#include "flow/GameMan.h"
#include "flow/PopupMan.h"
#include "gameplay/RegisterGameplay.h"
#include "presentation/RegisterPresentation.h"
#include "screens/DialogManager.h"
#include "screens/FailComponent.h"
#include "screens/HelpComponent.h"
#include "screens/LackDiamondsComponent.h"
#include "screens/NewbieComponent.h"
#include "screens/PauseComponent.h"
#include "screens/PomelixDailyBonusComponent.h"
#include "screens/PomelixDebugComponent.h"
#include "screens/PomelixWheelComponent.h"
#include "screens/RegisterScreens.h"
#include "screens/RegisterScreens2.h"
#include "screens/ReviveComponent.h"
#include "screens/SettingComponent.h"
#include "services/AndroidUtils.h"
#include "services/NativeMessagePump.h"
#include "services/RegisterServices.h"
#include "shell/RegisterShell.h"

namespace fs = std::filesystem;

namespace {

struct Shot {
  const char* name;
  std::function<void()> open;
  float seconds;  // of game time between opening and the picture
};

void RunSeconds(float seconds) {
  const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
  for (int i = 0; i < frames; ++i) {
    engine::Platform::PumpEvents();
    engine::Engine::Get().RunFrame(1.0 / 60.0);
  }
}

bool Screenshot(const fs::path& file) {
  bool done = false, ok = false;
  engine::Renderer::Get()->RequestScreenshot(file.string(), [&](bool success, const std::string& error) {
    done = true;
    ok = success;
    if (!success) std::fprintf(stderr, "screenshot %s failed: %s\n", file.c_str(), error.c_str());
  });
  for (int i = 0; i < 10 && !done; ++i) RunSeconds(1.0f / 60.0f);
  return ok;
}

std::vector<Shot> Shots() {
  using namespace Pomelix;
  return {
      {"WheelView", [] { PomelixWheelComponent::CreateAndPop(nullptr, nullptr); }, 4.9f},
      {"WheelViewSpinning", [] { PomelixWheelComponent::CreateAndPop(nullptr, nullptr); }, 1.3f},
      {"DailyRewardView",
       [] {
         // Day 3 of the cycle: days 1 and 2 claimed, today's reward waiting.
         PlayerInfo& p = PlayerMan::Instance()->player;
         p.consecutiveLoginDays = 3;
         p.lastClaimDailyBonusDay = PlayerMan::Instance()->CurrentDay() - 1;
         PomelixDailyBonusComponent::CreateAndPop();
       },
       0.6f},
      {"ReviveView", [] { ReviveComponent::CreateAndPop(nullptr); }, 0.8f},
      {"PauseView", [] { PauseComponent::CreateAndPop(nullptr, nullptr); }, 0.6f},
      {"FailView", [] { FailComponent::CreateAndPop(nullptr); }, 0.6f},
      {"HelpView", [] { HelpComponent::CreateAndPop(); }, 0.9f},
      {"NewbieView", [] { NewbieComponent::CreateAndPop(); }, 0.6f},
      {"SettingView", [] { SettingComponent::CreateAndPop(); }, 0.6f},
      {"LackDiamondsView", [] { LackDiamondsComponent::CreateAndPop(nullptr); }, 0.6f},
      {"DebugView", [] { PomelixDebugComponent::CreateAndPop(); }, 0.6f},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: screens2_shots OUT_DIR [--lang English|Chinese] [--menu] [NAME...]\n");
    return 2;
  }
  const fs::path out = argv[1];
  std::string language = "Chinese";
  bool menu = false;
  std::vector<std::string> wanted;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--lang" && i + 1 < argc) {
      language = argv[++i];
    } else if (a == "--menu") {
      menu = true;
    } else {
      wanted.push_back(a);
    }
  }
  std::error_code ec;
  fs::create_directories(out, ec);

  engine::Prefs::Close();  // a fresh in-memory store: a new player
  engine::Clock::Freeze(1798020000000);  // 2026-12-23 10:00 local time
  engine::Engine& eng = engine::Engine::Create();
  engine::Resources::SetRoot(POMELIX_ASSETS_DIR);
  eng.scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
  engine::Random::Seed(11);
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterAudioComponents();
  RegisterGameplayComponents();
  AndroidUtils::InstallBridge(std::make_unique<engine::StandInSdk>(
      engine::StandInSdkOptions{{}, engine::StandInAdMode::Ready, engine::StandInClosing::Auto}));
  eng.AddSystem<NativeMessagePump>();
  RegisterServicesComponents();
  RegisterShellComponents();
  RegisterPresentationComponents();
  RegisterScreensComponents();
  RegisterScreens2Components();
  std::string error;
  auto terms = engine::Resources::LoadText("Localization/Terms", &error);
  if (!terms || !engine::Localization::LoadTable(terms->text, &error)) {
    std::fprintf(stderr, "terms: %s\n", error.c_str());
    return 1;
  }
  engine::PlatformOptions platform;
  platform.offscreen = true;
  if (!engine::Platform::Start(platform, error)) {
    std::fprintf(stderr, "no offscreen GL: %s\n", error.c_str());
    return 1;
  }
  eng.scenes().LoadScene("Boot");
  RunSeconds(0.1f);
  engine::Localization::SetLanguage(language);  // the start-up scene chose Chinese
  // The shots show the dialogs, not the first-run guide that the level would open by itself.
  Pomelix::PlayerMan::Instance()->player.guided = true;
  RunSeconds(1.0f);

  int failures = 0;
  for (const Shot& shot : Shots()) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), shot.name) == wanted.end()) continue;
    shot.open();
    RunSeconds(shot.seconds);
    if (!Screenshot(out / (std::string(shot.name) + ".png"))) ++failures;
    DialogManager::Instance()->CloseAll();
    RunSeconds(0.2f);
  }
  // Last: it replaces the game scene.
  if (menu) {
    eng.scenes().LoadScene("Pomelix_MenuScene");
    RunSeconds(1.0f);
    if (!Screenshot(out / "MenuScene.png")) ++failures;
  }
  eng.SendAppQuit();
  engine::Engine::Shutdown();
  engine::Platform::Stop();
  AndroidUtils::InstallBridge(nullptr);
  return failures == 0 ? 0 : 1;
}
