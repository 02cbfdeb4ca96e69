// dialog_shots OUT_DIR [--lang Chinese|English] [NAME...]: draws every dialog of the generator's
// table (tools/dialogs/dialogs.json) offscreen over the first level of the game, one PNG each
// (720 x 1280), and the title menu last.
//   build/release/tests/screens/dialog_shots docs/screenshots
// The game is started as the runner starts it (RegisterGame, the stand-in Java side, the term
// table, the start-up scene). A dialog with states of its own below is drawn in each of them; any
// other dialog of the table is drawn as its template stands, under its name in snake case. NAMEs
// (picture names) draw only those.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AppOptions.h"
#include "app/GameSetup.h"
#include "app/RegisterGame.h"
#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "data/ScreenArt.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/UiSystem.h"
#include "flow/GameMan.h"
#include "flow/PopupMan.h"
#include "presentation/Utils.h"
#include "screens/DialogManager.h"
#include "screens/FailComponent.h"
#include "shell/GameLanguage.h"
#include "screens/GetItem3DComponent.h"
#include "screens/GetItemComponent.h"
#include "screens/HelpComponent.h"
#include "screens/LackDiamondsComponent.h"
#include "screens/LuckySpinComponent.h"
#include "screens/NewbieComponent.h"
#include "screens/NoticeComponent.h"
#include "screens/PauseComponent.h"
#include "screens/PomelixBoxComponent.h"
#include "screens/PomelixDailyBonusComponent.h"
#include "screens/PomelixDebugComponent.h"
#include "screens/PomelixGetSkinComponent.h"
#include "screens/PomelixMysteryComponent.h"
#include "screens/PomelixResultComponent.h"
#include "screens/PomelixStoreComponent.h"
#include "screens/PomelixWheelComponent.h"
#include "screens/ReviveComponent.h"
#include "screens/SettingComponent.h"
#include "screens/TipsComponent.h"
#include "tests/screens/DialogTable.h"

namespace fs = std::filesystem;
using namespace Pomelix;

namespace {

/// One picture: what opens the dialog in its state, how long it settles, how long the game runs
/// on after the picture (before the dialogs are closed).
struct Shot {
  std::string name;
  std::function<void()> open;
  double seconds = 1.2;  // game time between opening and the picture
  double after = 0;      // game time after the picture, before the dialogs close
};

void RunSeconds(double seconds) {
  const int frames = static_cast<int>(seconds * 60.0 + 0.5);
  for (int i = 0; i < frames; ++i) {
    engine::Platform::PumpEvents();
    engine::Engine::Get().RunFrame(1.0 / 60.0);
  }
}

bool Screenshot(const fs::path& file) {
  std::string error;
  if (!engine::Renderer::Get()->SaveScreenshot(file.string(), error)) {
    engine::Log::Error("dialog_shots: " + file.string() + ": " + error);
    return false;
  }
  std::printf("wrote %s\n", file.c_str());
  return true;
}

void Click(const std::string& path) {
  auto* ui = engine::Engine::Get().GetSystem<engine::UiSystem>();
  ui->UpdateLayout();
  std::string error;
  if (!ui->Click(path, &error)) engine::Log::Error("dialog_shots: click " + path + ": " + error);
  RunSeconds(1.0 / 60.0);
}

PlayerInfo& Player() { return PlayerMan::Instance()->player; }

// A caller's own text (these dialogs show what the flow that opens them passes), in the language shown.
std::string Sample(const char* english, const char* chinese) {
  return engine::Localization::CurrentLanguage() == "Chinese" ? chinese : english;
}

/// "LackDiamondsView" -> "lack_diamonds_view".
std::string SnakeCase(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (std::isupper(static_cast<unsigned char>(c)) && !out.empty()) out += '_';
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

/// The states worth a picture, by the table's dialog name.
std::map<std::string, std::vector<Shot>> StatesByDialog() {
  return {
      {"ResultView",
       {// A win: 24 diamonds, the skin bar moving from 30 % by 40 points.
        {"result_win",
         [] {
           PlayerMan::Instance()->SetSkinPercent(0.3f);
           PomelixResultComponent::CreateAndPop(true, 1, 24, 0.5f, nullptr);
         }},
        // The same after the plain claim, with the coins on their way to the counter.
        {"result_coin_flight",
         [] {
           PomelixResultComponent::CreateAndPop(true, 2, 24, 0.5f, nullptr);
           RunSeconds(1.2);
           Click("Canvas/ResultView/SuccessView/BtnClaim");
         },
         0.25},
        {"result_fail", [] { PomelixResultComponent::CreateAndPop(false, 0, 0, 0, nullptr); }}}},
      {"SlotView", {{"slot_view", [] { LuckySpinComponent::CreateAndPop(7, Constant::MultiClaimRange, nullptr); }, 0.7}}},
      {"NoticeView",
       {{"notice", [] { NoticeComponent::CreateAndPopYes(engine::Localization::Translate("all_completed"), nullptr); }},
        {"notice_yes_no",
         [] { NoticeComponent::CreateAndPopYesNo(
               Sample("Spend 500 diamonds to unlock a random skin?", "要花 500 钻石随机解锁一个皮肤吗？"),
               engine::Localization::Translate("ok_title"), engine::Localization::Translate("cancel_title"), nullptr,
               nullptr); }}}},
      // A tip removes itself when its animation ends.
      {"TipsView", {{"tips", [] { TipsComponent::CreateAndPop(Sample("Out of keys: watch a video for 3 more!", "钥匙不够了，看视频再得3把！")); }, 0.5, 2.5}}},
      {"TipsViewNoPlace", {{"tips_no_place", [] { TipsComponent::CreateAndPopKelvora(Sample("New skin unlocked!", "已获得新皮肤！")); }, 0.5, 2.5}}},
      {"SkinView",
       {// A few skins owned, enough diamonds for the first random unlock.
        {"skin_store",
         [] {
           for (int id : {2, 5, 9}) PlayerMan::Instance()->SetClaimedSkin(id);
           PlayerMan::Instance()->SetCurrentSkinId(5);
           PlayerMan::Instance()->AddDiamonds(1260 - Player().diamonds, "shots", "", 0, false);
           PomelixStoreComponent::CreateAndPop();
         }},
        {"skin_store_page2",
         [] {
           PomelixStoreComponent::CreateAndPop();
           RunSeconds(2.0 / 60.0);
           if (auto* o = engine::Engine::Get().scenes().FindObject("Canvas/SkinView/Panel/Pages")) {
             o->GetComponent<engine::PagedScrollView>()->SetPage(1, true);
           }
         }},
        // The unlock of this picture ends before the store closes.
        {"skin_store_unlocking",
         [] {
           PomelixStoreComponent::CreateAndPop();
           RunSeconds(0.5);
           Click("Canvas/SkinView/Panel/Bottom/RandomUnlock/BtnRandom");
         },
         0.85, 4.0},
        {"skin_store_blocked",
         [] {
           PlayerMan::Instance()->AddDiamonds(300 - Player().diamonds, "shots", "", 0, false);
           PomelixStoreComponent::CreateAndPop();
         }}}},
      {"SkinUnlock",
       {{"skin_unlock",
         [] {
           PlayerMan::Instance()->SetWaitSkinId(6);
           PomelixGetSkinComponent::CreateAndPop(nullptr);
         }}}},
      {"ChestRoom",
       {// Three keys, then three chests opened with the key refill offered.
        {"chest_room",
         [] {
           PlayerMan::Instance()->SetCurrentKeyCount(3);
           PomelixBoxComponent::CreateAndPop(nullptr);
         }},
        {"chest_room_opened",
         [] {
           PlayerMan::Instance()->SetCurrentKeyCount(3);
           PomelixBoxComponent::CreateAndPop(nullptr);
           RunSeconds(0.5);
           for (int k : {0, 4, 8}) {
             Click("Canvas/ChestRoom/Panel/Chests/Chest" + std::to_string(k));
             RunSeconds(20.0 / 60.0);
           }
         }}}},
      {"GetItemView", {{"get_item", [] { GetItemComponent::CreateAndPop(ScreenArt::BigDiamond(), "+500", nullptr); }}}},
      {"BoxView",
       {{"box_view",
         [] {
           GetItemComponent::CreateAndPopWatchAds(engine::FindSprite("Pomelix/UI", "gift_box"),
                                                  Sample("Watch a video to open the surprise gift", "看视频打开惊喜礼物"),
                                                  Sample("Watch to claim", "看视频领取"), 1.0f, "box_video", nullptr,
                                                  "get_items");
         }},
        // The automatic offers between levels (the video form of the reward dialog).
        {"offer_free_skin", [] { PopupMan::Instance()->CheckWatchAdsGetSkin(nullptr); }, 0.6},
        {"offer_wheel", [] { PopupMan::Instance()->CheckWatchAdsOpenWheel(nullptr); }, 0.6},
        {"offer_trial_ended",
         [] {
           PlayerMan::Instance()->SetClaimedSkin(4);
           (*PlayerMan::Instance()->player.skinTimeMap)[4] = Utils::GetCurrentTime() - 1;
           PopupMan::Instance()->CheckExpiredSkin();
         },
         0.6}}},
      {"GetItem3DView", {{"get_item_3d", [] { GetItem3DComponent::CreateAndPop(nullptr, 1, nullptr); }}}},
      {"MysteryView", {{"mystery", [] { PomelixMysteryComponent::CreateAndPop(60, nullptr); }}}},
      {"WheelView",
       {{"wheel", [] { PomelixWheelComponent::CreateAndPop(nullptr, nullptr); }, 4.9},
        {"wheel_spinning", [] { PomelixWheelComponent::CreateAndPop(nullptr, nullptr); }, 1.3}}},
      {"DailyRewardView",
       {// Day 3 of the cycle: days 1 and 2 claimed, today's reward waiting.
        {"daily_bonus",
         [] {
           Player().consecutiveLoginDays = 3;
           Player().lastClaimDailyBonusDay = PlayerMan::Instance()->CurrentDay() - 1;
           PomelixDailyBonusComponent::CreateAndPop();
         },
         0.6}}},
      {"ReviveView", {{"revive", [] { ReviveComponent::CreateAndPop(nullptr); }, 0.8}}},
      {"PauseView", {{"pause", [] { PauseComponent::CreateAndPop(nullptr, nullptr); }, 0.6}}},
      {"FailView", {{"fail", [] { FailComponent::CreateAndPop(nullptr); }, 0.6}}},
      {"HelpView", {{"help", [] { HelpComponent::CreateAndPop(); }, 0.9}}},
      {"NewbieView", {{"newbie", [] { NewbieComponent::CreateAndPop(); }, 0.6}}},
      {"SettingView", {{"settings", [] { SettingComponent::CreateAndPop(); }, 0.6}}},
      {"LackDiamondsView", {{"lack_diamonds", [] { LackDiamondsComponent::CreateAndPop(nullptr); }, 0.6}}},
      {"DebugView", {{"debug", [] { PomelixDebugComponent::CreateAndPop(); }, 0.6}}},
  };
}

/// A dialog of the table without states of its own: its template as it stands, on the stack.
Shot AsItStands(const screenstest::DialogRow& row) {
  const std::string path = row.templatePath;
  return {SnakeCase(row.name), [path] {
            std::string error;
            engine::SceneObject* o = engine::InstantiatePath(path, nullptr, false, &error);
            if (!o) {
              engine::Log::Error("dialog_shots: " + path + ": " + error);
              return;
            }
            DialogManager::Instance()->Popup(o);
          }};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dialog_shots OUT_DIR [--lang Chinese|English] [NAME...]\n");
    return 2;
  }
  const fs::path out = argv[1];
  std::string language = "Chinese";  // the game's language
  std::vector<std::string> wanted;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--lang" && i + 1 < argc) {
      language = argv[++i];
    } else {
      wanted.push_back(a);
    }
  }
  auto drawn = [&](const std::string& name) {
    return wanted.empty() || std::find(wanted.begin(), wanted.end(), name) != wanted.end();
  };

  std::string error;
  const std::vector<screenstest::DialogRow> table = screenstest::ReadDialogTable(POMELIX_SOURCE_DIR, error);
  if (table.empty()) {
    std::fprintf(stderr, "dialog_shots: %s\n", error.c_str());
    return 1;
  }
  std::map<std::string, std::vector<Shot>> states = StatesByDialog();
  int failures = 0;
  for (const auto& entry : states) {
    const std::string& name = entry.first;  // a lambda cannot capture a structured binding in clang 14
    if (std::none_of(table.begin(), table.end(), [&](const screenstest::DialogRow& r) { return r.name == name; })) {
      std::fprintf(stderr, "dialog_shots: states for %s, which the generator's table does not list\n", name.c_str());
      ++failures;
    }
  }

  std::error_code ec;
  fs::create_directories(out, ec);
  const fs::path data = fs::temp_directory_path() / ("pomelix_dialog_shots_" + std::to_string(::getpid()));
  fs::create_directories(data, ec);
  engine::Prefs::Close();  // a fresh in-memory store: a new player
  pomelix_app::AppOptions opt;
  opt.offscreen = true;
  opt.seed = 3;
  engine::Engine& eng = engine::Engine::Create();
  engine::Resources::SetRoot(POMELIX_ASSETS_DIR);
  eng.scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
  engine::Random::Seed(3);
  engine::Clock::StartSimulated(1798020000000);  // 2026-12-23 10:00 local time
  pomelix_app::RegisterGame();
  pomelix_app::GameSetup::Install(opt, data);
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
  for (int i = 0; i < 600 && eng.scenes().activeScene().name() != "Pomelix_GameScene"; ++i) RunSeconds(1.0 / 60.0);
  RunSeconds(1.0);

  std::vector<std::string> scenes;
  for (const screenstest::DialogRow& row : table) {
    if (row.kind == "scene") scenes.push_back(row.templatePath.substr(row.templatePath.find('/') + 1));
    if (row.kind != "dialog") continue;
    auto own = states.find(row.name);
    for (const Shot& shot : own != states.end() ? own->second : std::vector<Shot>{AsItStands(row)}) {
      if (!drawn(shot.name)) continue;
      shot.open();
      RunSeconds(shot.seconds);
      if (!Screenshot(out / (shot.name + ".png"))) ++failures;
      RunSeconds(shot.after);
      DialogManager::Instance()->CloseAll();
      RunSeconds(0.2);
    }
  }
  // Last: a scene replaces the game scene.
  for (const std::string& scene : scenes) {
    const std::string name = scene == "Pomelix_MenuScene" ? "title_menu" : SnakeCase(scene);
    if (!drawn(name)) continue;
    eng.scenes().LoadScene(scene);
    RunSeconds(1.0);
    if (!Screenshot(out / (name + ".png"))) ++failures;
  }
  eng.SendAppQuit();
  engine::Engine::Shutdown();
  engine::Platform::Stop();
  pomelix_app::GameSetup::Shutdown();
  engine::Prefs::Close();
  fs::remove_all(data, ec);
  return failures == 0 ? 0 : 1;
}
