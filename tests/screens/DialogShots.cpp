// dialog_shots OUT_DIR [--lang English|Chinese]: renders every dialog of the result screen, the skin store, the chest room
// and the reward flows over the game scene, offscreen with GL, one PNG each.
//   build/tests/screens/dialog_shots docs/screenshots
// The game is started as the runner starts it (boot scene, stand-in SDK, term table); each
// dialog is opened in a typical state, left to settle, captured, then closed.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameSetup.h"
#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/platform/Platform.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/UiSystem.h"
#include "flow/GameMan.h"
#include "gameplay/RegisterGameplay.h"
#include "screens/DialogManager.h"
#include "shell/GameLanguage.h"
#include "screens/GetItem3DComponent.h"
#include "screens/GetItemComponent.h"
#include "screens/LuckySpinComponent.h"
#include "screens/NoticeComponent.h"
#include "screens/PomelixBoxComponent.h"
#include "screens/PomelixGetSkinComponent.h"
#include "screens/PomelixMysteryComponent.h"
#include "screens/PomelixResultComponent.h"
#include "screens/PomelixStoreComponent.h"
#include "screens/ScreenArt.h"
#include "screens/TipsComponent.h"

namespace fs = std::filesystem;
using namespace Pomelix;

namespace {

void Frames(int n) {
  for (int i = 0; i < n; ++i) {
    engine::Platform::PumpEvents();
    engine::Engine::Get().RunFrame(1.0 / 60.0);
  }
}

bool Shoot(const fs::path& file) {
  std::string error;
  if (!engine::Renderer::Get()->SaveScreenshot(file.string(), error)) {
    engine::Log::Error("dialog_shots: " + file.string() + ": " + error);
    return false;
  }
  std::printf("wrote %s\n", file.c_str());
  return true;
}

bool Click(const std::string& path) {
  auto* ui = engine::Engine::Get().GetSystem<engine::UiSystem>();
  ui->UpdateLayout();
  std::string error;
  if (!ui->Click(path, &error)) {
    engine::Log::Error("dialog_shots: click " + path + ": " + error);
    return false;
  }
  Frames(1);
  return true;
}

PlayerInfo& Player() { return PlayerMan::Instance()->player; }

// A caller's own text (these dialogs show what the flow that opens them passes), in the language shown.
std::string Sample(const char* english, const char* chinese) {
  return engine::Localization::CurrentLanguage() == "Chinese" ? chinese : english;
}

void Own(std::initializer_list<int> ids) {
  for (int id : ids) PlayerMan::Instance()->SetClaimedSkin(id);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (argc > 2 && (argc != 4 || std::string(argv[2]) != "--lang"))) {
    std::fprintf(stderr, "usage: dialog_shots OUT_DIR [--lang English|Chinese]\n");
    return 2;
  }
  const fs::path out = argv[1];
  const std::string language = argc == 4 ? argv[3] : "Chinese";
  fs::create_directories(out);
  const fs::path data = fs::temp_directory_path() / ("pomelix_dialog_shots_" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  engine::Prefs::Open(data / "prefs.db");

  pomelix_app::AppOptions opt;
  opt.offscreen = true;
  opt.seed = 3;
  engine::Engine& eng = engine::Engine::Create();
  engine::Resources::SetRoot(POMELIX_ASSETS_DIR);
  eng.scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
  engine::Random::Seed(3);
  engine::Clock::StartSimulated(1798020000000);
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterAudioComponents();
  RegisterGameplayComponents();
  pomelix_app::GameSetup::Install(opt, data);
  std::string error;
  engine::PlatformOptions platform;
  platform.offscreen = true;
  if (!pomelix_app::GameSetup::LoadTerms() || !engine::Platform::Start(platform, error)) {
    engine::Log::Error("dialog_shots: cannot start: " + error);
    engine::Engine::Shutdown();
    return 1;
  }
  // Chosen as a player would: start-up applies the stored choice before the first screen.
  if (!GameLanguage::Choose(language)) {
    engine::Engine::Shutdown();
    return 2;
  }
  eng.scenes().LoadScene(pomelix_app::GameSetup::kFirstScene);
  for (int i = 0; i < 600 && eng.scenes().activeScene().name() != "Pomelix_GameScene"; ++i) Frames(1);
  Frames(60);

  bool ok = true;
  auto shot = [&](const std::string& name, const std::function<void()>& open, int settleFrames = 70) {
    open();
    Frames(settleFrames);
    ok = Shoot(out / (name + ".png")) && ok;
    DialogManager::Instance()->CloseAll();
    Frames(2);
  };

  // The result screen on a win: 24 diamonds, the skin bar moving from 30 % by 40 points.
  shot("result_win", [] {
    PlayerMan::Instance()->SetSkinPercent(0.3f);
    PomelixResultComponent::CreateAndPop(true, 1, 24, 0.5f, nullptr);
  });
  // The same after the plain claim, with the coins on their way to the counter.
  shot("result_coin_flight", [] {
    PomelixResultComponent::CreateAndPop(true, 2, 24, 0.5f, nullptr);
    Frames(70);
    Click("Canvas/ResultView/SuccessView/BtnClaim");
  }, 14);
  shot("result_fail", [] { PomelixResultComponent::CreateAndPop(false, 0, 0, 0, nullptr); });
  shot("slot_view", [] { LuckySpinComponent::CreateAndPop(7, Constant::MultiClaimRange, nullptr); }, 40);
  shot("skin_unlock", [] {
    PlayerMan::Instance()->SetWaitSkinId(6);
    PomelixGetSkinComponent::CreateAndPop(nullptr);
  });

  // The store: a few skins owned, enough diamonds for the first random unlock.
  Own({2, 5, 9});
  PlayerMan::Instance()->SetCurrentSkinId(5);
  PlayerMan::Instance()->AddDiamonds(1260 - Player().diamonds, "shots", "", 0, false);
  shot("skin_store", [] { PomelixStoreComponent::CreateAndPop(); });
  shot("skin_store_page2", [] {
    PomelixStoreComponent::CreateAndPop();
    Frames(2);
    if (auto* o = engine::Engine::Get().scenes().FindObject("Canvas/SkinView/Panel/Pages")) {
      o->GetComponent<engine::PagedScrollView>()->SetPage(1, true);
    }
  });
  shot("skin_store_unlocking", [] {
    PomelixStoreComponent::CreateAndPop();
    Frames(30);
    Click("Canvas/SkinView/Panel/Bottom/RandomUnlock/BtnRandom");
  }, 50);
  Frames(240);  // let the unlock of the previous shot end before the store is closed
  DialogManager::Instance()->CloseAll();
  Frames(2);
  shot("skin_store_blocked", [] {
    PlayerMan::Instance()->AddDiamonds(300 - Player().diamonds, "shots", "", 0, false);
    PomelixStoreComponent::CreateAndPop();
  });

  // The chest room with three keys, then after three chests with the key refill offered.
  shot("chest_room", [] {
    PlayerMan::Instance()->SetCurrentKeyCount(3);
    PomelixBoxComponent::CreateAndPop(nullptr);
  });
  shot("chest_room_opened", [] {
    PlayerMan::Instance()->SetCurrentKeyCount(3);
    PomelixBoxComponent::CreateAndPop(nullptr);
    Frames(30);
    for (int k : {0, 4, 8}) {
      Click("Canvas/ChestRoom/Panel/Chests/Chest" + std::to_string(k));
      Frames(20);
    }
  });
  shot("get_item", [] { GetItemComponent::CreateAndPop(ScreenArt::BigDiamond(), "+500", nullptr); });
  shot("box_view", [] {
    GetItemComponent::CreateAndPopWatchAds(engine::FindSprite("Pomelix/UI", "gift_box"),
                                           Sample("Watch a video to open the surprise gift", "看视频打开惊喜礼物"),
                                           Sample("Watch to claim", "看视频领取"), 1.0f, "box_video", nullptr, "get_items");
  });
  shot("get_item_3d", [] { GetItem3DComponent::CreateAndPop(nullptr, 1, nullptr); });
  shot("mystery", [] { PomelixMysteryComponent::CreateAndPop(60, nullptr); });
  shot("notice", [] {
    NoticeComponent::CreateAndPopYes(engine::Localization::Translate("all_completed"), nullptr);
  });
  shot("notice_yes_no", [] {
    NoticeComponent::CreateAndPopYesNo(Sample("Spend 500 diamonds to unlock a random skin?", "要花 500 钻石随机解锁一个皮肤吗？"),
                                       engine::Localization::Translate("ok_title"),
                                       engine::Localization::Translate("cancel_title"), nullptr, nullptr);
  });
  shot("tips", [] { TipsComponent::CreateAndPop(Sample("Out of keys: watch a video for 3 more!", "钥匙不够了，看视频再得3把！")); }, 30);
  Frames(150);  // a tip removes itself when its animation ends
  shot("tips_no_place", [] { TipsComponent::CreateAndPopKelvora(Sample("New skin unlocked!", "已获得新皮肤！")); }, 30);

  eng.SendAppQuit();
  engine::Engine::Shutdown();
  engine::Platform::Stop();
  pomelix_app::GameSetup::Shutdown();
  engine::Prefs::Close();
  fs::remove_all(data);
  return ok ? 0 : 1;
}
