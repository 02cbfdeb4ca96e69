/*
 * Checks the shipped dialog and scene templates against the generator's table. SetUp reads the
 * table again for each test, and the table-driven tests walk its rows, build templates under the
 * fixture's canvas and destroy them again. Problems that the engine merely logs are caught through
 * logLines, which is cleared before a step so that the lines found belong to it. The remaining
 * tests open the store, the title menu and DialogButton for real and look at the dialog stack, the
 * loaded scenes and the calls that reached the Java side.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "screens/DialogButton.h"
#include "screens/FailComponent.h"
#include "screens/HelpComponent.h"
#include "screens/LackDiamondsComponent.h"
#include "screens/NewbieComponent.h"
#include "screens/PauseComponent.h"
#include "screens/PomelixDailyBonusComponent.h"
#include "screens/PomelixDailyBonusItemComponent.h"
#include "screens/PomelixDebugComponent.h"
#include "screens/PomelixStoreComponent.h"
#include "screens/PomelixWheelComponent.h"
#include "screens/ReviveComponent.h"
#include "screens/SettingComponent.h"
#include "services/NativeAdsComponent.h"
#include "shell/boot/LogicMan.h"
#include "shell/boot/PomelixMenuComponent.h"
#include "shell/boot/RegisterBoot.h"
#include "tests/screens/DialogTable.h"
#include "tests/screens/ScreensFixture.h"

using namespace Pomelix;
using screenstest::DialogRow;
using screenstest::ScreensFixture;

namespace {

// Holds the table for the test bodies and adds two small helpers to the shared screens fixture.
class DialogTemplates : public ScreensFixture {
 public:
  void SetUp() override {
    ScreensFixture::SetUp();
    // SetUp runs before each test, but a static local is initialised once per process, so the boot
    // components are registered a single time.
    static const bool registered = [] {
      RegisterBootComponents();  // the title menu scene
      return true;
    }();
    (void)registered;
    UseTerms();
    std::string error;
    table = screenstest::ReadDialogTable(POMELIX_SOURCE_DIR, error);
    // A fatal failure in SetUp keeps the test body from running. Without it an empty table would
    // let the loops below pass without checking a single row.
    ASSERT_FALSE(table.empty()) << error;
  }
  /// The rows that are object templates (not scenes).
  std::vector<DialogRow> Templates() const {
    std::vector<DialogRow> out;
    for (const DialogRow& r : table) {
      // Rows of kind "part" stay in along with the dialogs; they are object templates too.
      if (r.kind != "scene") out.push_back(r);
    }
    return out;
  }
  // The empty string stands in when no line matches, so lines[0] is not read from an empty list.
  std::string FirstLine(const char* prefix) {
    const std::vector<std::string> lines = LinesStarting(prefix);
    return lines.empty() ? "" : lines[0];
  }
  std::vector<DialogRow> table;
};

/// The component registered as name on o itself (not on a child), or nullptr.
engine::Component* Registered(engine::SceneObject& o, const std::string& name) {
  for (const auto& c : o.components()) {
    const engine::Component& component = *c;
    // typeid on a reference to a polymorphic object gives its run-time class, so the name found is
    // that of the actual component and not of the base Component.
    if (engine::ComponentRegistry::NameOf(typeid(component)) == name) return c.get();
  }
  return nullptr;
}

/// Every reference of a component's template is set (a missing one would be skipped quietly).
template <class T>
bool AllSet(engine::SceneObject& o, std::function<bool(T&)> refs) {
  // A missing component gives false before refs is called, so the checks may use their argument
  // without a null test.
  T* c = o.GetComponent<T>();
  return c && refs(*c);
}

// The length must match exactly, so a list with an entry too many fails as well as one too short.
// With n = 6, six entries of which one is null pass the size test and fail in the loop.
template <class R>
bool Set(const std::vector<R>& list, size_t n) {
  if (list.size() != n) return false;
  for (const R& r : list) {
    if (!r) return false;
  }
  return true;
}

// References a generic check cannot see: lists of a fixed length and the cells of a dialog.
// Keyed by the table's component name; a key the table lacks fails.
const std::map<std::string, std::function<bool(engine::SceneObject&)>>& ReferenceChecks() {
  // Built on the first call and then returned by reference. The callers compare find() and end()
  // taken from separate calls, which is valid only because both belong to this one map.
  static const std::map<std::string, std::function<bool(engine::SceneObject&)>> checks = {
      {"PomelixWheelComponent", [](engine::SceneObject& o) {
         return AllSet<PomelixWheelComponent>(o, [](PomelixWheelComponent& c) {
           return c.ndWheel && c.btnVideo && c.ndClose && Set(c.wheelIcons, 6) && Set(c.wheelNums, 6);
         });
       }},
      {"PomelixDailyBonusComponent", [](engine::SceneObject& o) {
         return AllSet<PomelixDailyBonusComponent>(o, [](PomelixDailyBonusComponent& c) {
           // Set has to come before the loop: it proves that the seven cells are not null, and the
           // loop dereferences them.
           if (!c.btnClaim || !c.lblDoubleTips || !c.toggle || !Set(c.dailyBonusNodes, 7)) return false;
           for (const auto& cell : c.dailyBonusNodes) {
             // The cell's own component is tested first in the condition below, so a cell without
             // it fails instead of being dereferenced.
             auto* item = cell->GetComponent<PomelixDailyBonusItemComponent>();
             if (!item || !item->spBlack || !item->spItem || !item->spClaimed || !item->lblCount || !item->lblDay ||
                 !item->ndToday) {
               return false;
             }
           }
           return true;
         });
       }},
      {"ReviveComponent", [](engine::SceneObject& o) {
         return AllSet<ReviveComponent>(o, [](ReviveComponent& c) { return c.countDownText && c.countDownRing; });
       }},
      {"PauseComponent", [](engine::SceneObject& o) {
         return AllSet<PauseComponent>(o, [](PauseComponent& c) { return c.btnResume && c.btnRestart; });
       }},
      {"HelpComponent", [](engine::SceneObject& o) {
         return AllSet<HelpComponent>(o, [](HelpComponent& c) {
           return c.ndControl && c.ndLeftUp && c.ndLeftDown && c.ndRightUp && c.ndRightDown && c.lblTips;
         });
       }},
      {"NewbieComponent", [](engine::SceneObject& o) {
         return AllSet<NewbieComponent>(o, [](NewbieComponent& c) {
           // The expected number of dots comes from the component's own MaxIndex, so the template
           // has to follow when the number of pages changes.
           return c.image && c.text && Set(c.indicators, static_cast<size_t>(c.MaxIndex));
         });
       }},
      {"SettingComponent", [](engine::SceneObject& o) {
         return AllSet<SettingComponent>(o, [](SettingComponent& c) {
           return c.ndAudioOn && c.ndAudioOff && c.ndMusicOn && c.ndMusicOff && c.ndVibrateOn && c.ndVibrateOff &&
                  c.lblVersion;
         });
       }},
      {"LackDiamondsComponent", [](engine::SceneObject& o) {
         // The cast gives the lambda a plain bool to return; the checks that join several
         // references get theirs from &&.
         return AllSet<LackDiamondsComponent>(o, [](LackDiamondsComponent& c) { return bool(c.diamondText); });
       }},
      {"PomelixDebugComponent", [](engine::SceneObject& o) {
         return AllSet<PomelixDebugComponent>(o, [](PomelixDebugComponent& c) { return c.lblLevel && c.goldToggle; });
       }},
  };
  return checks;
}

}  // namespace

// Scenes are included here, unlike in the template tests below. A table path has no extension:
// "Pomelix/Prefabs/ResultView" is looked up as Pomelix/Prefabs/ResultView.json under the assets
// directory.
TEST_F(DialogTemplates, TheTableNamesFilesThatExistWithTheirRootAndARegisteredComponent) {
  std::set<std::string> seen;
  for (const DialogRow& r : table) {
    SCOPED_TRACE(r.templatePath);
    EXPECT_TRUE(seen.insert(r.templatePath).second) << "listed twice";
    EXPECT_TRUE(r.kind == "dialog" || r.kind == "part" || r.kind == "scene") << r.kind;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(POMELIX_ASSETS_DIR) / (r.templatePath + ".json")));
    EXPECT_NE(engine::ComponentRegistry::Get().Find(r.component), nullptr) << r.component << " is not registered";
  }
  // The opposite direction: the build test finds a check by the row's component, so a check whose
  // key matches no row would silently never run.
  for (const auto& entry : ReferenceChecks()) {
    const std::string& component = entry.first;  // a lambda cannot capture a structured binding in clang 14
    EXPECT_TRUE(std::any_of(table.begin(), table.end(), [&](const DialogRow& r) { return r.component == component; }))
        << "a reference check for " << component << ", which no template of the table carries";
  }
}

// A template that names a missing field, object or sprite, or leaves a reference unset, fails here
// instead of in a player's hands.
TEST_F(DialogTemplates, EveryTemplateBuildsWithItsComponentReferencesAndArt) {
  for (const DialogRow& r : Templates()) {
    SCOPED_TRACE(r.templatePath);
    // Cleared per template, so an error or warning found below was logged while building this row.
    logLines.clear();
    std::string error;
    engine::SceneObject* o = engine::InstantiatePath(r.templatePath, &canvas->transform(), false, &error);
    // A template that does not build ends the whole test, since the checks below dereference o.
    // The EXPECT checks let the loop go on to the next row.
    ASSERT_NE(o, nullptr) << error;
    EXPECT_EQ(o->name, r.name);
    EXPECT_NE(Registered(*o, r.component), nullptr) << "the root carries no " << r.component;
    // Components without an entry in ReferenceChecks are covered by the log checks alone.
    if (auto check = ReferenceChecks().find(r.component); check != ReferenceChecks().end()) {
      EXPECT_TRUE(check->second(*o)) << "a reference of " << r.component << " is not set";
    }
    EXPECT_TRUE(LinesStarting("E ").empty()) << "first error: " << FirstLine("E ");
    EXPECT_TRUE(LinesStarting("W ").empty()) << "first warning: " << FirstLine("W ");
    engine::Destroy(o);
  }
}

TEST_F(DialogTemplates, EveryFixedCaptionHasItsTermInBothLanguages) {
  for (const char* language : {"English", "Chinese"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(engine::Localization::SetLanguage(language));
    // Cleared after the language change, so what the change itself logs does not count against the
    // templates.
    logLines.clear();
    for (const DialogRow& r : Templates()) {
      engine::SceneObject* o = engine::InstantiatePath(r.templatePath, &canvas->transform());
      ASSERT_NE(o, nullptr) << r.templatePath;
      engine::Destroy(o);
    }
    // Checked once per language after the whole loop: a warning from one template is enough to
    // fail, and the message shows the first one.
    EXPECT_TRUE(LinesStarting("W ").empty()) << "a term without text: " << FirstLine("W ");
  }
}

TEST_F(DialogTemplates, TheStoreHasOneIndicatorPerPageOfTheShippedTable) {
  const size_t skins = Pomelix::ConfigMan::Instance()->skinConfigs.size();
  Pomelix::PomelixStoreComponent::CreateAndPop();
  auto* store = Top<Pomelix::PomelixStoreComponent>();
  ASSERT_NE(store, nullptr);
  // Nine skins fill a page and a started page counts in full: 9 skins give (9 + 8) / 9 = 1 page,
  // 10 give 18 / 9 = 2.
  EXPECT_EQ(store->indicators.size(), (skins + 8) / 9);
  EXPECT_EQ(store->skinPageViews.size(), (skins + 8) / 9);
}

TEST_F(DialogTemplates, TheTitleMenuHoldsTheNativeAdAndOpensTheSettings) {
  // The source has to be in place before LoadScene, so that the menu is built from its template
  // and its button and ad can be found.
  engine::Engine::Get().scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
  engine::Engine::Get().scenes().LoadScene("Pomelix_MenuScene");
  Frames(2);
  EXPECT_EQ(engine::Engine::Get().scenes().activeScene().name(), "Pomelix_MenuScene");
  EXPECT_NE(engine::Engine::Get().scenes().FindObjectOfType<NativeAdsComponent>(), nullptr);
  // Showing and removing the native ad both reach the Java side as "isShowNativeAd".
  EXPECT_EQ(bridge->CallsTo("isShowNativeAd").size(), 1u) << "shown with the menu";
  Click("Canvas/BtnSetting");
  EXPECT_EQ(Stack(), std::vector<std::string>{"SettingView"});
  // The calls are not cleared in between, so the count goes from 1 to 2. It is the count that
  // tells the removal from the showing, as both use the same method name.
  EXPECT_EQ(bridge->CallsTo("isShowNativeAd").size(), 2u) << "taken away while a dialog is open";
}

TEST_F(DialogTemplates, PlayOnTheTitleMenuGoesOnWithTheGame) {
  struct Row {
    const char* why;
    bool entered;
    const char* loads;
  };
  const Row rows[] = {{"opened straight away: through the start-up scene", false, "Boot"},
                      {"after a game: the next level", true, "Pomelix_GameScene"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Emptied per row, because the comparison below expects exactly one load.
    loadedScenes.clear();
    // This flag alone differs between the rows and decides the route: false leads to "Boot", true
    // straight to the game scene.
    LogicMan::Instance()->started = r.entered;
    // The component sits on a bare object and PlayClicked is called directly, so the menu's
    // template plays no part here.
    auto* menu = engine::SceneObject::Create("Menu")->AddComponent<PomelixMenuComponent>();
    menu->PlayClicked();
    Frames(1);
    EXPECT_EQ(loadedScenes, std::vector<std::string>{r.loads});
  }
}

// [SECTION] a button that opens a dialog by name

TEST_F(DialogTemplates, AButtonOfATemplateOpensTheDialogItNames) {
  std::string error;
  // The click takes the whole route: Button runs its onClick entry, which finds the object
  // "BtnHelp" by name and calls Open on its DialogButton, which opens "HelpView". The Image with
  // its size gives the click something to hit.
  auto t = engine::ObjectTemplate::Parse(R"({"name": "Page", "components": [{"type": "RectTransform"}],
      "children": [{"name": "BtnHelp", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image", "raycastTarget": true},
        {"type": "DialogButton", "dialog": "HelpView"},
        {"type": "Button", "onClick": [{"target": "BtnHelp", "method": "DialogButton.Open"}]}]}]})",
                                         "Page", error);
  ASSERT_TRUE(t) << error;
  ASSERT_NE(engine::Instantiate(*t, &canvas->transform()), nullptr);
  NewSounds("button");  // only sounds from here on count
  Click("Canvas/Page/BtnHelp");
  EXPECT_EQ(Stack(), std::vector<std::string>{"HelpView"});
  EXPECT_EQ(NewSounds("button"), 1) << "the button sound, once";
}

TEST_F(DialogTemplates, EveryDialogOpenedByNameIsOneOfTheTableAndOpensItsOwnTemplate) {
  // Counts the rows that did open. If all of them were refused, the checks in the loop would still
  // pass, and only the minimum at the end would fail.
  int opened = 0;
  for (const DialogRow& r : table) {
    SCOPED_TRACE(r.name);
    logLines.clear();
    auto* button = engine::SceneObject::Create("Button")->AddComponent<DialogButton>();
    button->dialog = r.name;
    button->Open();
    Frames(1);
    // The logged error sorts the rows. A refused one must leave the stack empty; one that opened
    // must be of kind "dialog" and stand alone on the stack under its own name.
    if (!LinesStarting("E DialogButton").empty()) {
      EXPECT_TRUE(Stack().empty()) << "not openable by name: nothing opens";
    } else {
      ++opened;
      EXPECT_EQ(r.kind, "dialog");
      EXPECT_EQ(Stack(), std::vector<std::string>{r.name}) << "opens its own template";
    }
    // The next row compares the whole stack, so this row's dialog has to be gone before it starts.
    Dialogs().CloseAll();
    engine::Destroy(&button->sceneObject());
    Frames(1);
  }
  EXPECT_GE(opened, 6) << "the dialogs without arguments open by name";
}

TEST_F(DialogTemplates, AButtonNamingNoDialogSaysSoAndOpensNothing) {
  auto* button = engine::SceneObject::Create("Lost")->AddComponent<DialogButton>();
  button->dialog = "NoSuchView";
  button->Open();
  Frames(1);
  EXPECT_TRUE(Stack().empty());
  // The line must carry both the button object's name and the dialog asked for, and must appear
  // exactly once.
  EXPECT_EQ(LinesStarting("E DialogButton on Lost: no dialog \"NoSuchView\" to open").size(), 1u);
}
