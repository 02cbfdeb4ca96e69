/*
 * Exercises two dialogs through the screens fixture: one that offers a video for diamonds and a
 * debug panel that edits the level and the frame rate switch. A test opens its dialog with
 * CreateAndPop, works it mostly through clicks on canvas paths, and compares texts, the dialog
 * stack, the player record, stored preferences and log lines. Edits made in the debug panel stay
 * in the panel until its confirm button, while the frame rate switch is stored at each click.
 */
#include <gtest/gtest.h>

#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "flow/StoreMan.h"
#include "gameplay/FpsLabel.h"
#include "screens/LackDiamondsComponent.h"
#include "screens/PomelixDebugComponent.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Toggle.h"
#include "tests/screens/ScreensFixture.h"

using Pomelix::PlayerMan;
using Pomelix::PomelixDebugComponent;
using screenstest::ScreensFixture;

namespace {

class Panels : public ScreensFixture {
 public:
  void SetUp() override {
    ScreensFixture::SetUp();
    UseTerms();
  }
  /// The player record as stored (not the one in memory).
  std::string Stored() { return engine::Prefs::GetString(PlayerMan::PLAYER_KEY); }
};

}  // namespace

// [SECTION] lack of diamonds

TEST_F(Panels, TheLackOfDiamondsPanelPromisesWhatItsVideoPays) {
  struct Row {
    const char* why;
    AppName title;
    const char* shown;
  };
  const Row rows[] = {{"this title: the gate's amount for a video without a callback", AppName::Pomelix, "+500"},
                      {"another title: its gate pays nothing here", AppName::Arvelo, "+0"}};
  LackDiamondsComponent::CreateAndPop(nullptr);
  auto* panel = Top<LackDiamondsComponent>();
  ASSERT_NE(panel, nullptr);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Templates are found under the running title's prefix, so the panel made for this title
    // is filled again with the other one running.
    AppsMan::Instance()->SelectApp(r.title);
    // Refills the open panel instead of popping a second one, so both rows read the same text
    // field.
    panel->InitWith(nullptr);
    EXPECT_EQ(panel->diamondText->text, r.shown);
  }
  EXPECT_EQ(Pomelix::StoreMan::Instance()->GetWatchAdsDiamonds(), 500) << "what the text follows";
}

// The shown text is compared with the whole balance, which works because the player starts with 0
// diamonds: 0 + 500 gives "+500".
TEST_F(Panels, ItsVideoPaysTheShownAmountAndThePanelStays) {
  UseSdk(engine::StandInAdMode::Ready);
  LackDiamondsComponent::CreateAndPop(nullptr);
  Frames(1);
  const std::string shown = TextAt("Canvas/LackDiamondsView/Panel/Amount/Count");
  Click("Canvas/LackDiamondsView/Panel/BtnOk");
  ASSERT_TRUE(RunUntil([&] { return Top<GetItemComponent>() != nullptr; }, 20));
  CloseRewardDialog();
  EXPECT_EQ("+" + std::to_string(Player().diamonds), shown);
  EXPECT_EQ(Stack(), std::vector<std::string>{"LackDiamondsView"});
  EXPECT_EQ(LinesStarting("I StoreMan pays 500 diamonds: reward_video_lack_diamonds").size(), 1u);
}

TEST_F(Panels, ClosingCallsTheCallbackWhileThePanelIsStillOpen) {
  std::vector<std::string> seen;
  // The stack is copied inside the callback, because by the time Click returns the dialog has
  // already gone.
  LackDiamondsComponent::CreateAndPop([&] { seen = Stack(); });
  Frames(1);
  Click("Canvas/LackDiamondsView/BtnClose");
  EXPECT_EQ(seen, std::vector<std::string>{"LackDiamondsView"}) << "the callback runs before the dialog goes";
  EXPECT_TRUE(Stack().empty());
}

TEST_F(Panels, TheLackOfDiamondsPanelWarnsAndShowsTheBanner) {
  LackDiamondsComponent::CreateAndPop(nullptr);
  // Checked before a frame has run, so the sound has to come from opening the panel itself.
  EXPECT_EQ(NewSounds("warning"), 1);
  Frames(2);
  EXPECT_EQ(bridge->CallsTo("showBannerAd").size(), 1u);
  Click("Canvas/LackDiamondsView/BtnClose");
  EXPECT_EQ(bridge->CallsTo("removeBannerAd").size(), 1u);
}

// [SECTION] debug panel

TEST_F(Panels, TheLevelPanelEditsWithinOneAndUpAndStoresTheWholeRecord) {
  Player().diamonds = 77;  // kept by the confirm, which writes the whole record
  PomelixDebugComponent::CreateAndPop();
  Frames(1);
  struct Row {
    const char* why;
    const char* button;
    const char* shown;
  };
  // The rows run in order on one open panel, so each starts from the level the row before left: 1,
  // still 1, then 2, 3, 4. The last value is what the confirm must store.
  const Row rows[] = {{"opens at the player's level", nullptr, "Level:1"},
                      {"never below 1", "Canvas/DebugView/Panel/BtnDecrease", "Level:1"},
                      {"up", "Canvas/DebugView/Panel/BtnAdd", "Level:2"},
                      {"up", "Canvas/DebugView/Panel/BtnAdd", "Level:3"},
                      {"up", "Canvas/DebugView/Panel/BtnAdd", "Level:4"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    if (r.button) Click(r.button);
    EXPECT_EQ(TextAt("Canvas/DebugView/Panel/Level"), r.shown);
  }
  Click("Canvas/DebugView/Panel/GoldToggle");  // read by nothing
  EXPECT_EQ(Player().level, 1) << "nothing is stored before the confirm";
  Click("Canvas/DebugView/Panel/BtnConfirm");
  EXPECT_EQ(PlayerMan::Instance()->GetLevel(), 4);
  // The match needs level and diamonds to be neighbours in the stored text, so changing the order
  // of the record's fields breaks it.
  EXPECT_NE(Stored().find(R"("level":4,"diamonds":77)"), std::string::npos) << Stored();
  EXPECT_EQ(loadedScenes, std::vector<std::string>{"Pomelix_GameScene"});
  EXPECT_TRUE(Stack().empty());
}

TEST_F(Panels, TheFrameRateSwitchIsStoredAndStartsAtWhatIsStored) {
  FpsLabel::SetShown(true);
  PomelixDebugComponent::CreateAndPop();
  Frames(1);
  engine::SceneObject* o = engine::Engine::Get().scenes().FindObject("Canvas/DebugView/Panel/FpsToggle");
  auto* toggle = o ? o->GetComponent<engine::Toggle>() : nullptr;
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->isOn()) << "the switch shows what is stored";
  // The switch starts on, so three clicks give off, on, off; toggle, label and stored number must
  // agree after each one.
  const bool expected[] = {false, true, false};
  for (bool on : expected) {
    Click("Canvas/DebugView/Panel/FpsToggle");
    EXPECT_EQ(toggle->isOn(), on);
    EXPECT_EQ(FpsLabel::IsShown(), on);
    EXPECT_EQ(engine::Prefs::GetInt("fps_on"), on ? 1 : 0);
  }
}

TEST_F(Panels, ALevelBeyondTheTableIsStoredUnchanged) {
  PomelixDebugComponent::CreateAndPop();
  Frames(1);
  auto* panel = Top<PomelixDebugComponent>();
  // Set directly to spare 58 clicks; one press of BtnAdd then makes it 60.
  panel->level = 59;
  Click("Canvas/DebugView/Panel/BtnAdd");
  Click("Canvas/DebugView/Panel/BtnConfirm");
  EXPECT_EQ(PlayerMan::Instance()->GetLevel(), 60);
  // The stored level stays 60, and it is the lookup that falls back to the last table entry.
  EXPECT_EQ(Pomelix::ConfigMan::Instance()->GetLevelConfig(60)->id, Pomelix::ConfigMan::Instance()->levelConfigs.back()->id)
      << "the game scene then builds the last level";
}
