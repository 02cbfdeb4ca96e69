// screens2_shots OUT_DIR [--lang English|Chinese] [--menu] [NAME...]: draws the dialogs of this
// set offscreen over the first level of the game, one after the other, and writes
// OUT_DIR/NAME.png for each (720 x 1280); --menu adds the title menu. Without names, every dialog. The same set-up as the game: the stand-in
// Java side, the term table, the start-up scene, the real templates and art.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AppOptions.h"
#include "app/GameSetup.h"
#include "app/RegisterGame.h"
#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/i18n/Localization.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/templates/ObjectTemplate.h"
#include "flow/GameMan.h"
#include "flow/PopupMan.h"
#include "presentation/Utils.h"
#include "screens/DialogManager.h"
#include "screens/FailComponent.h"
#include "screens/HelpComponent.h"
#include "screens/LackDiamondsComponent.h"
#include "screens/NewbieComponent.h"
#include "screens/PauseComponent.h"
#include "screens/PomelixDailyBonusComponent.h"
#include "screens/PomelixDebugComponent.h"
#include "screens/PomelixWheelComponent.h"
#include "screens/ReviveComponent.h"
#include "screens/SettingComponent.h"

namespace fs = std::filesystem;

namespace {

// One picture: the name both selects the shot on the command line and becomes the file name, and
// open is called only when the shot's turn comes.
struct Shot {
  const char* name;
  std::function<void()> open;
  float seconds;  // of game time between opening and the picture
};

void RunSeconds(float seconds) {
  // Adding 0.5 rounds to the nearest frame; plain truncation would drop one whenever the float
  // product falls just under a whole number. 1.3 s gives 78 frames.
  const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
  for (int i = 0; i < frames; ++i) {
    engine::Platform::PumpEvents();
    engine::Engine::Get().RunFrame(1.0 / 60.0);
  }
}

bool Screenshot(const fs::path& file) {
  std::string error;
  if (!engine::Renderer::Get()->SaveScreenshot(file.string(), error)) {
    std::fprintf(stderr, "screenshot %s failed: %s\n", file.c_str(), error.c_str());
    return false;
  }
  std::printf("wrote %s\n", file.c_str());
  return true;
}

// The shots share one player and run in table order, so what an entry changes in the player's data
// is still there for the ones after it.
std::vector<Shot> Shots() {
  using namespace Pomelix;
  // The two wheel entries differ only in timing: a spin ends after about 4.6 s, so 4.9 s shows the
  // wheel at rest and 1.3 s catches it turning.
  return {
      {"wheel", [] { PomelixWheelComponent::CreateAndPop(nullptr, nullptr); }, 4.9f},
      {"wheel_spinning", [] { PomelixWheelComponent::CreateAndPop(nullptr, nullptr); }, 1.3f},
      {"daily_bonus",
       [] {
         // Day 3 of the cycle: days 1 and 2 claimed, today's reward waiting.
         PlayerInfo& p = PlayerMan::Instance()->player;
         p.consecutiveLoginDays = 3;
         p.lastClaimDailyBonusDay = PlayerMan::Instance()->CurrentDay() - 1;
         PomelixDailyBonusComponent::CreateAndPop();
       },
       0.6f},
      {"revive", [] { ReviveComponent::CreateAndPop(nullptr); }, 0.8f},
      {"pause", [] { PauseComponent::CreateAndPop(nullptr, nullptr); }, 0.6f},
      {"fail", [] { FailComponent::CreateAndPop(nullptr); }, 0.6f},
      {"help", [] { HelpComponent::CreateAndPop(); }, 0.9f},
      {"newbie", [] { NewbieComponent::CreateAndPop(); }, 0.6f},
      {"settings", [] { SettingComponent::CreateAndPop(); }, 0.6f},
      {"lack_diamonds", [] { LackDiamondsComponent::CreateAndPop(nullptr); }, 0.6f},
      {"debug", [] { PomelixDebugComponent::CreateAndPop(); }, 0.6f},
      // The automatic offers between levels (the video form of the reward dialog).
      {"offer_free_skin", [] { PopupMan::Instance()->CheckWatchAdsGetSkin(nullptr); }, 0.6f},
      {"offer_wheel", [] { PopupMan::Instance()->CheckWatchAdsOpenWheel(nullptr); }, 0.6f},
      {"offer_trial_ended",
       [] {
         // The claim makes the skin owned, then its end time is set just below the current time,
         // so CheckExpiredSkin finds a trial that has run out.
         PlayerMan::Instance()->SetClaimedSkin(4);
         (*PlayerMan::Instance()->player.skinTimeMap)[4] = Utils::GetCurrentTime() - 1;
         PopupMan::Instance()->CheckExpiredSkin();
       },
       0.6f},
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
  // Whatever isn't a recognised option counts as a shot name; a name that matches no entry simply
  // selects nothing.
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
  // The error_code overload doesn't throw, and a directory that already exists is no error.
  fs::create_directories(out, ec);

  engine::Prefs::Close();  // a fresh in-memory store: a new player
  // Frozen before the engine is created, so that day counts and skin end times come out the same
  // in each run.
  engine::Clock::Freeze(1798020000000);  // 2026-12-23 10:00 local time
  engine::Engine& eng = engine::Engine::Create();
  engine::Resources::SetRoot(POMELIX_ASSETS_DIR);
  eng.scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
  // A fixed seed keeps the wheel's draws alike from run to run, so pictures can be compared.
  engine::Random::Seed(11);
  pomelix_app::RegisterGame();
  pomelix_app::AppOptions opt;
  opt.offscreen = true;
  opt.seed = 11;
  // The process id keeps runs at the same time out of each other's data; the directory is removed
  // at the end.
  const fs::path data = fs::temp_directory_path() / ("pomelix_screens2_shots_" + std::to_string(::getpid()));
  fs::create_directories(data, ec);
  pomelix_app::GameSetup::Install(opt, data);
  std::string error;
  engine::PlatformOptions platform;
  platform.offscreen = true;
  if (!pomelix_app::GameSetup::LoadTerms() || !engine::Platform::Start(platform, error)) {
    std::fprintf(stderr, "cannot start: %s\n", error.c_str());
    engine::Engine::Shutdown();
    return 1;
  }
  eng.scenes().LoadScene("Boot");
  // Six frames for the start-up scene to make its own language choice, which would otherwise
  // override the one set next.
  RunSeconds(0.1f);
  engine::Localization::SetLanguage(language);  // the start-up scene chose Chinese
  // A further second lets the level settle behind the dialogs before the first picture.
  RunSeconds(1.0f);

  int failures = 0;
  for (const Shot& shot : Shots()) {
    // An empty list selects every shot.
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), shot.name) == wanted.end()) continue;
    shot.open();
    RunSeconds(shot.seconds);
    // A failed picture is counted and the loop goes on, so one bad shot doesn't cost the others;
    // the count decides the exit code.
    if (!Screenshot(out / (std::string(shot.name) + ".png"))) ++failures;
    // Closing is followed by 12 frames so that the old dialog is gone before the next one opens.
    DialogManager::Instance()->CloseAll();
    RunSeconds(0.2f);
  }
  // Last: it replaces the game scene.
  if (menu) {
    eng.scenes().LoadScene("Pomelix_MenuScene");
    RunSeconds(1.0f);
    if (!Screenshot(out / "title_menu.png")) ++failures;
  }
  // The quit notice goes out while the scene objects still exist. After that the engine, the
  // platform and the game set-up come down in turn, and the data directory is deleted last, when
  // nothing should be using it.
  eng.SendAppQuit();
  engine::Engine::Shutdown();
  engine::Platform::Stop();
  pomelix_app::GameSetup::Shutdown();
  fs::remove_all(data, ec);
  return failures == 0 ? 0 : 1;
}
