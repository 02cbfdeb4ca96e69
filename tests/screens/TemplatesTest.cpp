/*
 * Builds the dialogs from their shipped templates and checks that references are set, that nothing
 * is logged as an error or warning, and that captions have a text in English and Chinese. The log
 * is the main witness: a test clears it, instantiates templates under the fixture's canvas and
 * then looks for lines starting with "E " or "W ". The last two tests cover the title menu, first
 * as a really loaded scene and then as a bare component whose Play choice is read from the
 * recorded scene requests.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "screens/FailComponent.h"
#include "screens/HelpComponent.h"
#include "screens/LackDiamondsComponent.h"
#include "screens/NewbieComponent.h"
#include "screens/PauseComponent.h"
#include "screens/PomelixDailyBonusComponent.h"
#include "screens/PomelixDailyBonusItemComponent.h"
#include "screens/PomelixDebugComponent.h"
#include "screens/PomelixWheelComponent.h"
#include "screens/ReviveComponent.h"
#include "screens/SettingComponent.h"
#include "services/NativeAdsComponent.h"
#include "shell/boot/LogicMan.h"
#include "shell/boot/PomelixMenuComponent.h"
#include "shell/boot/RegisterBoot.h"
#include "tests/screens/ScreensFixture.h"

using namespace Pomelix;
using screenstest::ScreensFixture;

namespace {

class Templates : public ScreensFixture {
 public:
  // The base SetUp goes first because it starts the engine and points the resources at the shipped
  // assets, from which UseTerms loads the term table. The static flag keeps the registration to
  // once per process, however many tests run.
  void SetUp() override {
    ScreensFixture::SetUp();
    static const bool registered = [] {
      RegisterBootComponents();  // the title menu scene
      return true;
    }();
    (void)registered;
    UseTerms();
  }
};

/// Every reference of a component's template is set (a missing one would be skipped quietly).
template <class T>
bool AllSet(engine::SceneObject& o, std::function<bool(T&)> refs) {
  // A template without the component fails here, before refs could touch a null pointer.
  T* c = o.GetComponent<T>();
  return c && refs(*c);
}

// True when the list has exactly n entries and none is empty. A list that is too long fails just
// like one that is too short.
template <class R>
bool Set(const std::vector<R>& list, size_t n) {
  if (list.size() != n) return false;
  for (const R& r : list) {
    if (!r) return false;
  }
  return true;
}

}  // namespace

// A template that names a missing field, object or sprite, or leaves a reference unset, fails here.
TEST_F(Templates, EveryDialogBuildsWithItsReferencesAndArt) {
  struct Row {
    const char* path;
    std::function<bool(engine::SceneObject&)> check;
  };
  const Row rows[] = {
      {"Pomelix/Prefabs/WheelView", [](engine::SceneObject& o) {
         return AllSet<PomelixWheelComponent>(o, [](PomelixWheelComponent& c) {
           return c.ndWheel && c.btnVideo && c.ndClose && Set(c.wheelIcons, 6) && Set(c.wheelNums, 6);
         });
       }},
      {"Pomelix/Prefabs/DailyRewardView", [](engine::SceneObject& o) {
         return AllSet<PomelixDailyBonusComponent>(o, [](PomelixDailyBonusComponent& c) {
           if (!c.btnClaim || !c.lblDoubleTips || !c.toggle || !Set(c.dailyBonusNodes, 7)) return false;
           // The seven day cells carry their own component with its own references, so a gap
           // inside a single cell also fails the dialog.
           for (const auto& cell : c.dailyBonusNodes) {
             auto* item = cell->GetComponent<PomelixDailyBonusItemComponent>();
             if (!item || !item->spBlack || !item->spItem || !item->spClaimed || !item->lblCount || !item->lblDay ||
                 !item->ndToday) {
               return false;
             }
           }
           return true;
         });
       }},
      {"Pomelix/Prefabs/ReviveView", [](engine::SceneObject& o) {
         return AllSet<ReviveComponent>(o, [](ReviveComponent& c) { return c.countDownText && c.countDownRing; });
       }},
      {"Pomelix/Prefabs/PauseView", [](engine::SceneObject& o) {
         return AllSet<PauseComponent>(o, [](PauseComponent& c) { return c.btnResume && c.btnRestart; });
       }},
      {"Pomelix/Prefabs/FailView", [](engine::SceneObject& o) { return o.GetComponent<FailComponent>() != nullptr; }},
      {"Pomelix/Prefabs/HelpView", [](engine::SceneObject& o) {
         return AllSet<HelpComponent>(o, [](HelpComponent& c) {
           return c.ndControl && c.ndLeftUp && c.ndLeftDown && c.ndRightUp && c.ndRightDown && c.lblTips;
         });
       }},
      {"Pomelix/Prefabs/NewbieView", [](engine::SceneObject& o) {
         return AllSet<NewbieComponent>(o, [](NewbieComponent& c) {
           // The expected number of indicators comes from the component itself, so changing
           // MaxIndex without changing the template fails here.
           return c.image && c.text && Set(c.indicators, static_cast<size_t>(c.MaxIndex));
         });
       }},
      {"Prefabs/SettingView", [](engine::SceneObject& o) {
         return AllSet<SettingComponent>(o, [](SettingComponent& c) {
           return c.ndAudioOn && c.ndAudioOff && c.ndMusicOn && c.ndMusicOff && c.ndVibrateOn && c.ndVibrateOff &&
                  c.lblVersion;
         });
       }},
      {"Pomelix/Prefabs/LackDiamondsView", [](engine::SceneObject& o) {
         // The conversion is written out because a lone returned reference would keep its own
         // type, whereas the && in the other checks already yields a bool.
         return AllSet<LackDiamondsComponent>(o, [](LackDiamondsComponent& c) { return bool(c.diamondText); });
       }},
      {"Pomelix/Prefabs/DebugView", [](engine::SceneObject& o) {
         return AllSet<PomelixDebugComponent>(o, [](PomelixDebugComponent& c) { return c.lblLevel && c.goldToggle; });
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    // Cleared for each row, so a logged line is blamed on the template named in the trace.
    logLines.clear();
    std::string error;
    engine::SceneObject* o = engine::InstantiatePath(row.path, &canvas->transform(), false, &error);
    ASSERT_NE(o, nullptr) << error;
    EXPECT_TRUE(row.check(*o));
    EXPECT_TRUE(LinesStarting("E ").empty()) << "first error: " << (LinesStarting("E ").empty() ? "" : LinesStarting("E ")[0]);
    EXPECT_TRUE(LinesStarting("W ").empty()) << "first warning: " << (LinesStarting("W ").empty() ? "" : LinesStarting("W ")[0]);
    engine::Destroy(o);
  }
}

TEST_F(Templates, EveryFixedCaptionHasItsTermInBothLanguages) {
  for (const char* language : {"English", "Chinese"}) {
    SCOPED_TRACE(language);
    // The language is set before the templates are built and the log cleared after it, so the
    // warnings counted below come from building the captions in this language.
    ASSERT_TRUE(engine::Localization::SetLanguage(language));
    logLines.clear();
    // The same ten paths as in the test above; a new dialog has to be added to both lists. The
    // warnings are checked once after the loop, so a failure names the language and the first
    // warning rather than the template.
    for (const char* path : {"Pomelix/Prefabs/WheelView", "Pomelix/Prefabs/DailyRewardView", "Pomelix/Prefabs/ReviveView",
                             "Pomelix/Prefabs/PauseView", "Pomelix/Prefabs/FailView", "Pomelix/Prefabs/HelpView",
                             "Pomelix/Prefabs/NewbieView", "Prefabs/SettingView", "Pomelix/Prefabs/LackDiamondsView",
                             "Pomelix/Prefabs/DebugView"}) {
      engine::SceneObject* o = engine::InstantiatePath(path, &canvas->transform());
      ASSERT_NE(o, nullptr) << path;
      engine::Destroy(o);
    }
    EXPECT_TRUE(LinesStarting("W ").empty()) << "a term without text: " << (LinesStarting("W ").empty() ? "" : LinesStarting("W ")[0]);
  }
}

TEST_F(Templates, TheTitleMenuHoldsTheNativeAdAndOpensTheSettings) {
  // The fixture's source only notes scene names and builds nothing, so it is replaced by one that
  // builds the menu scene from its template.
  engine::Engine::Get().scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
  engine::Engine::Get().scenes().LoadScene("Pomelix_MenuScene");
  Frames(2);
  EXPECT_EQ(engine::Engine::Get().scenes().activeScene().name(), "Pomelix_MenuScene");
  EXPECT_NE(engine::Engine::Get().scenes().FindObjectOfType<NativeAdsComponent>(), nullptr);
  // Showing and removing the native ad both reach the Java side as "isShowNativeAd".
  EXPECT_EQ(bridge->CallsTo("isShowNativeAd").size(), 1u) << "shown with the menu";
  Click("Canvas/BtnSetting");
  EXPECT_EQ(Stack(), std::vector<std::string>{"SettingView"});
  // The count runs on from the first check: one call for showing the ad, and a second for removing
  // it once the settings dialog is open.
  EXPECT_EQ(bridge->CallsTo("isShowNativeAd").size(), 2u) << "taken away while a dialog is open";
}

TEST_F(Templates, PlayOnTheTitleMenuGoesOnWithTheGame) {
  struct Row {
    const char* why;
    bool entered;
    const char* loads;
  };
  const Row rows[] = {{"opened straight away: through the start-up scene", false, "Boot"},
                      {"after a game: the next level", true, "Pomelix_GameScene"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    loadedScenes.clear();
    // The started flag alone decides where Play leads: false asks for "Boot", true for
    // "Pomelix_GameScene". It lives on a shared object, so each row sets it explicitly.
    LogicMan::Instance()->started = r.entered;
    auto* menu = engine::SceneObject::Create("Menu")->AddComponent<PomelixMenuComponent>();
    menu->PlayClicked();
    Frames(1);
    // Compares the whole list, so a second scene request in the same press would fail too. The
    // recording source refuses the load, which keeps the scene in place for the next row.
    EXPECT_EQ(loadedScenes, std::vector<std::string>{r.loads});
  }
}
