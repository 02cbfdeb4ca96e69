// The game manager: booking wins and losses, the next level and the end of the content, skips,
// the chest-room draws, skin picks and grants, the rating prompt, bottom-obstacle groups.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "flow/GameMan.h"
#include "flow/PopupMan.h"
#include "flow/ScreenRequests.h"
#include "tests/support/GameTestSupport.h"

using Pomelix::BoxConfig;
using Pomelix::ConfigMan;
using Pomelix::GameMan;
using Pomelix::ItemType;
using Pomelix::PlayerMan;
using Pomelix::ScreenRequests;

namespace {

/// Fifty levels (ids 1..50) and three skins in a temporary assets folder.
class GameManTest : public servicestest::GameFixture {
 public:
  // The base fixture is set up first. The folder name holds only the process id, so tests of one
  // process share it and it is emptied before use. The files must be written before the resource
  // root moves there and Reload() reads them.
  void SetUp() override {
    GameFixture::SetUp();
    assets = std::filesystem::temp_directory_path() / ("pomelix_gameman_" + std::to_string(::getpid()));
    std::filesystem::remove_all(assets);
    std::string levels = "[";
    // Gives [{"id":1},{"id":2},...]; the comma goes in front of every entry but the first.
    for (int i = 1; i <= 50; ++i) levels += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) + "}";
    Write("Pomelix/Config/LevelConfigs.json", levels + "]");
    Write("Pomelix/Config/SkinConfigs.json",
          R"([{"id":1,"image":"skin_1","type":1,"color":[255,0,0]},{"id":2,"image":"skin_2","type":1,"color":[0,255,0]},)"
          R"({"id":3,"image":"skin_3","type":3,"color":[0,0,255]}])");
    // These tables stay empty because no test here looks at wheel or daily bonus rows.
    for (const char* t : {"WheelConfigs", "DailyBonusConfigs", "DailyBonus2Configs"}) {
      Write(std::string("Pomelix/Config/") + t + ".json", "[]");
    }
    // A scene without objects is enough for a load to finish, so tests can check the active scene
    // by name.
    Write("Scenes/Pomelix_GameScene.json", R"({"scene": "Pomelix_GameScene", "roots": []})");
    engine::Resources::Clear();
    engine::Resources::SetRoot(assets);
    engine::Engine::Get().scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
    // The prefixes have to match the file and scene names written above.
    AppConstant::GamePrefix = "Pomelix/";
    AppConstant::ScenePrefix = "Pomelix_";
    // A fatal failure in SetUp() makes gtest skip the test body, so no test runs on configs that
    // did not load. TearDown() still runs.
    ASSERT_TRUE(ConfigMan::Instance()->Reload());
    PlayerMan::Instance()->InitData();
    ScreenRequests::Reset();
    man = GameMan::Instance();
  }
  void TearDown() override {
    // The hooks are static and may capture locals of the test that has just ended, so they must
    // not live on into the next one.
    ScreenRequests::Reset();
    GameFixture::TearDown();
    engine::Resources::Clear();
    std::filesystem::remove_all(assets);
  }
  // Creates missing folders and replaces an existing file. The temporary stream closes at the end
  // of its statement, so the text is on disk when this returns.
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((assets / rel).parent_path());
    std::ofstream(assets / rel) << text;
  }
  // The scene that was asked for but is not loaded yet; empty when there is none.
  static std::string Pending() { return engine::Engine::Get().scenes().pendingScene(); }
  // Clears leftover draws first, as an unused number from an earlier call would shift all that
  // follow. The values are then handed out in the order given.
  static void Draws(std::initializer_list<int> values) {
    engine::Random::ClearQueue();
    engine::Random::QueueInts(values);
  }
  // A diamond reward; the chest tests give each box a different count and tell them apart by it.
  static std::shared_ptr<BoxConfig> Box(int count) {
    auto b = std::make_shared<BoxConfig>();
    b->type = ItemType::DIAMOND;
    b->count = count;
    return b;
  }

  std::filesystem::path assets;
  GameMan* man = nullptr;
};

// A win books the level before the advance and raises the stored level, never past max + 1.
struct WinCase {
  const char* why;
  // The level before the win; stored is what GetLevel() has to return after it.
  int level;
  int stored;
};

class BookWin : public GameManTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(BookWin, AdvancesTheLevel) {
  const WinCase& c = GetParam();
  PlayerMan::Instance()->ForceSetLevel(c.level);
  // Starts above zero so that the reset by the win can be seen.
  man->failedCount = 3;
  // PopupMan is a shared instance, so its count is compared as a difference and not with a fixed
  // number.
  const int results = Pomelix::PopupMan::Instance()->resultCount;
  man->OnGameWin();
  EXPECT_EQ(PlayerMan::Instance()->GetLevel(), c.stored) << c.why;
  // The event carries the level that was won, not the one stored after it: a win on 12 logs 12 and
  // stores 13.
  EXPECT_TRUE(Logged("I trackEvent:Pomelix_LevelPass,param:{\"level\":\"" + std::to_string(c.level) + "\"}")) << c.why;
  EXPECT_EQ(man->successCount, 1);
  EXPECT_EQ(man->failedCount, 0);
  EXPECT_EQ(Pomelix::PopupMan::Instance()->resultCount, results + 1);
}

// With fifty levels in the config the cap is 51, so 50 still advances while 51 stays where it is.
INSTANTIATE_TEST_SUITE_P(Cases, BookWin,
                         ::testing::Values(WinCase{"a level in the list", 12, 13},
                                           WinCase{"the last level stores one past it", 50, 51},
                                           WinCase{"beyond the last level the player stays", 51, 51}));

TEST_F(GameManTest, EnteringTheNextLevelLoadsTheGameSceneOrShowsTheAllCompletedNotice) {
  PlayerMan::Instance()->ForceSetLevel(50);
  man->CheckAndEnterGameScene();
  EXPECT_EQ(Pending(), "Pomelix_GameScene");
  // Lets the requested load happen, so that Pending() is empty again before the second half checks
  // it.
  Frames(1);
  PlayerMan::Instance()->ForceSetLevel(51);
  std::string info;
  std::function<void()> ok;
  // The hook keeps the button's callback instead of calling it, which lets the test look at the
  // state between showing the notice and pressing the button.
  ScreenRequests::noticeYes = [&](const std::string& i, std::function<void()> a) {
    info = i;
    ok = std::move(a);
  };
  man->CheckAndEnterGameScene();
  EXPECT_EQ(Pending(), "") << "the notice comes first";
  EXPECT_EQ(info, "all_completed") << "the term (no table is loaded here)";
  ASSERT_TRUE(ok);
  ok();
  EXPECT_EQ(Pending(), "Pomelix_GameScene");
  // The player's level stays 51; it is the lookup that falls back to the last config.
  EXPECT_EQ(ConfigMan::Instance()->GetLevelConfig(51)->id, 50) << "which builds the last level";
}

TEST_F(GameManTest, WithoutTheNoticeScreenItsButtonIsPressedAMomentLater) {
  PlayerMan::Instance()->ForceSetLevel(51);
  man->CheckAndEnterGameScene();
  EXPECT_TRUE(Logged("I NoticeComponent.CreateAndPopYes(all_completed)"));
  EXPECT_EQ(Pending(), "");
  // Stops 0.1 s short of the delay, and the next step of 0.2 s ends 0.1 s past it, so the answer
  // is pinned down from both sides.
  Seconds(ScreenRequests::kStandInDelaySeconds - 0.1);
  EXPECT_NE(engine::Engine::Get().scenes().activeScene().name(), "Pomelix_GameScene");
  Seconds(0.2);
  EXPECT_EQ(engine::Engine::Get().scenes().activeScene().name(), "Pomelix_GameScene");
}

TEST_F(GameManTest, SkippingBeyondTheLastLevelKeepsRaisingTheStoredLevel) {
  PlayerMan::Instance()->ForceSetLevel(51);
  man->failedCount = 4;
  // Swallows the notice, so its button is never pressed and no scene load comes from it.
  ScreenRequests::noticeYes = [](const std::string&, std::function<void()>) {};
  man->SkipLevel();
  // Unlike a win, which leaves the level at 51, a skip has no cap.
  EXPECT_EQ(PlayerMan::Instance()->GetLevel(), 52);
  EXPECT_EQ(man->failedCount, 0);
  // Within the content a skip moves on by one and asks for the game scene straight away.
  PlayerMan::Instance()->ForceSetLevel(7);
  man->SkipLevel();
  EXPECT_EQ(PlayerMan::Instance()->GetLevel(), 8);
  EXPECT_EQ(Pending(), "Pomelix_GameScene");
}

// A loss books the travelled share of the level, truncated to a whole percent.
struct LossCase {
  const char* why;
  int level;
  // Share of the level travelled; it can exceed 1 when a level has no finish.
  float progress;
  const char* percent;
};

class BookLoss : public GameManTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(BookLoss, TracksLevelFail) {
  const LossCase& c = GetParam();
  PlayerMan::Instance()->ForceSetLevel(c.level);
  const int results = Pomelix::PopupMan::Instance()->resultCount;
  man->OnGameEnd(c.progress);
  const std::string l = std::to_string(c.level);
  // The second key contains the level number, so a loss on level 12 at 0.379 logs "level-12":"37".
  EXPECT_TRUE(Logged("I trackEvent:Pomelix_LevelFail,param:{\"level\":\"" + l + "\",\"level-" + l + "\":\"" +
                     c.percent + "\"}"))
      << c.why;
  EXPECT_EQ(man->failedCount, 1);
  EXPECT_EQ(Pomelix::PopupMan::Instance()->resultCount, results + 1);
  EXPECT_EQ(PlayerMan::Instance()->GetLevel(), c.level) << "a loss does not advance";
}

// 0.29f is stored slightly below 0.29, so truncating its product with 100 at double precision
// would give 28. Values above 1 are held at 100.
INSTANTIATE_TEST_SUITE_P(Cases, BookLoss,
                         ::testing::Values(LossCase{"37.9 % of level 12 is 37", 12, 0.379f, "37"},
                                           LossCase{"0.29 is 29, not 28 (float noise)", 3, 0.29f, "29"},
                                           LossCase{"at the start", 1, 0.0f, "0"},
                                           LossCase{"at the finish", 1, 1.0f, "100"},
                                           LossCase{"past the end of a level without finish is 100", 2, 1.4f, "100"}));

TEST_F(GameManTest, ThreeLossesInARowCountThreeAndAWinResets) {
  for (int i = 0; i < 3; ++i) man->OnGameEnd(0.5f);
  EXPECT_EQ(man->failedCount, 3);
  man->OnGameWin();
  EXPECT_EQ(man->failedCount, 0);
}

TEST_F(GameManTest, ChestRoomRewardsAreASkinThenTwoBigAndSixSmallDiamonds) {
  // Nine draws, used in order: an index into the skins not owned, two large amounts, then six
  // small ones. Skin 1 is owned from the start, so index 1 of {2, 3} is skin 3.
  Draws({1, 100, 119, 20, 21, 22, 23, 24, 49});
  const auto boxes = man->GetBoxRewards();
  ASSERT_EQ(boxes.size(), 9u);
  EXPECT_EQ(boxes[0]->type, ItemType::SKIN);
  ASSERT_TRUE(boxes[0]->skinConfig);
  EXPECT_EQ(boxes[0]->skinConfig->id, 3) << "draw 1 over the two skins not owned (2, 3)";
  EXPECT_EQ(boxes[1]->count, 100);
  EXPECT_EQ(boxes[2]->count, 119);
  for (size_t i = 3; i < 9; ++i) {
    EXPECT_EQ(boxes[i]->type, ItemType::DIAMOND);
    EXPECT_GE(boxes[i]->count, 20);
    EXPECT_LE(boxes[i]->count, 49);
  }
  EXPECT_EQ(boxes[8]->count, 49);
}

TEST_F(GameManTest, WithEverySkinOwnedTheTopRewardIs500Diamonds) {
  // Claiming 2 and 3 completes the set, as skin 1 is already owned. No draws are queued, so only
  // the parts that do not depend on chance are checked.
  PlayerMan::Instance()->SetClaimedSkin(2);
  PlayerMan::Instance()->SetClaimedSkin(3);
  const auto boxes = man->GetBoxRewards();
  ASSERT_EQ(boxes.size(), 9u);
  EXPECT_EQ(boxes[0]->type, ItemType::DIAMOND);
  EXPECT_EQ(boxes[0]->count, 500);
  EXPECT_TRUE(man->IsSkinAllUnlocked(ConfigMan::Instance()->skinConfigs));
  // Null means that no skin is left to give, so callers have to test for it.
  EXPECT_EQ(man->GetRandomSkinCfg(ConfigMan::Instance()->skinConfigs), nullptr);
}

// Opening a chest: a first draw of the top reward is redrawn always for the first three
// chests, half of the time for the next three, and stands from the seventh on.
struct BoxCase {
  const char* why;
  // Chests opened before this one: 0 is the first chest and 6 the seventh.
  int opened;
  // The index drawn first, then a coin where one is tossed, then the index of the redraw.
  std::vector<int> draws;
  int count;  // of the reward returned (the top reward is 999)
};

class OpenChest : public GameManTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(OpenChest, HoldsTheTopRewardBack) {
  const BoxCase& c = GetParam();
  // The top reward has to stand at index 0, because a draw of 0 is what gets held back.
  man->boxConfigs = {Box(999), Box(1), Box(2), Box(3)};
  man->unlockBoxCount = c.opened;
  engine::Random::ClearQueue();
  for (int d : c.draws) engine::Random::QueueInts({d});
  const auto box = man->RandomBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->count, c.count) << c.why;
  // The returned reward leaves the list, so it cannot be drawn again in the same room.
  EXPECT_EQ(man->boxConfigs.size(), 3u);
  for (const auto& b : man->boxConfigs) EXPECT_NE(b->count, c.count) << "taken out";
}

// With three chests opened, draws {0, 49, 1} hit the top, toss 49, which is below 50, and redraw
// index 1, the box of 1. With {0, 50} the coin keeps the 999. The case {0, 0} shows that there is
// at most one redraw.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenChest,
    ::testing::Values(BoxCase{"not the top reward: the first draw stands", 0, {2}, 2},
                      BoxCase{"first chest, top drawn: always redrawn", 0, {0, 3}, 3},
                      BoxCase{"the second draw is final even when it is the top again", 2, {0, 0}, 999},
                      BoxCase{"fourth chest: a coin below 50 redraws", 3, {0, 49, 1}, 1},
                      BoxCase{"fourth chest: a coin of 50 keeps the top", 3, {0, 50}, 999},
                      BoxCase{"seventh chest: the top reward stands", 6, {0}, 999}));

TEST_F(GameManTest, OpeningAChestWithNoneLeftIsReportedNotACrash) {
  man->boxConfigs.clear();
  // An empty room gives null and an error line, so callers must check the result before using it.
  EXPECT_EQ(man->RandomBox(), nullptr);
  EXPECT_TRUE(Logged("E RandomBox: no reward left in this chest room"));
}

// The review prompt after the 1st, 3rd, 5th ... win of the run.
struct RateCase {
  int wins;
  bool asks;
};

class Rate : public GameManTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(Rate, AsksAfterOddWins) {
  // Sets the counter directly, which leaves out the other effects of booking a win.
  man->successCount = GetParam().wins;
  EXPECT_EQ(man->ShowRate(), GetParam().asks) << GetParam().wins << " wins";
  // The return value and the platform call must agree: one review request when it says true, none
  // otherwise.
  EXPECT_EQ(bridge->CallsTo("launchAppReview").size(), GetParam().asks ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Wins, Rate,
                         ::testing::Values(RateCase{0, false}, RateCase{1, true}, RateCase{2, false}, RateCase{3, true},
                                           RateCase{4, false}));

TEST_F(GameManTest, TheMultiplierAndDiamondDrawsUseTheirTables) {
  // The first number picks a row by weight, the second is the value returned from it.
  Draws({97, 10});
  EXPECT_EQ(man->GetPassWinMulti(), 10) << "a draw of 97 falls in the last row";
  Draws({98, 5});
  EXPECT_EQ(man->GetPassWinMulti(), 5) << "the weights sum to 98: 98 takes the first row";
  Draws({4, 150});
  EXPECT_EQ(man->GetDiamondsMulti(), 150);
}

TEST_F(GameManTest, TheSkinBeingEarnedIsKeptUntilItIsOwned) {
  PlayerMan* pm = PlayerMan::Instance();
  // Index 0 of the unowned skins {2, 3} is skin 2.
  Draws({0});
  EXPECT_EQ(man->GetOrGenerateSkinId(), 2) << "the first skin not owned";
  EXPECT_EQ(pm->player.waitSkinId, 2);
  // Nothing is queued for this call; the answer comes from the stored waitSkinId.
  EXPECT_EQ(man->GetOrGenerateSkinId(), 2) << "kept";
  pm->SetSkinPercent(0.6f);
  pm->SetClaimedSkin(2);  // granted by another route
  // Skin 2 is owned by now, so a new one is picked. Only skin 3 is left, which fixes the result
  // without a queued draw.
  EXPECT_EQ(man->GetOrGenerateSkinId(), 3);
  EXPECT_EQ(pm->player.skinPercent, 0) << "the progress starts again";
  pm->SetClaimedSkin(3);
  // Zero stands for no skin, both as the return value and in waitSkinId.
  EXPECT_EQ(man->GetOrGenerateSkinId(), 0) << "nothing left to earn";
  EXPECT_EQ(pm->player.waitSkinId, 0);
}

TEST_F(GameManTest, ASkinBoughtAtRandomCostsTheCurrentPriceAndRaisesTheNext) {
  PlayerMan* pm = PlayerMan::Instance();
  pm->AddDiamonds(700, "test", "", 0, false);
  // A copy, so the test does not depend on the config entry while the purchase is booked.
  const Pomelix::SkinConfig skin = *ConfigMan::Instance()->GetSkinConfig(2);
  man->OnRandomSkinOwned(skin);
  EXPECT_TRUE(pm->HasSkin(2));
  EXPECT_EQ(pm->GetCurrentSkinId(), 2);
  // The first random skin costs 500: 700 - 500 = 200.
  EXPECT_EQ(pm->GetDiamonds(), 200);
  EXPECT_EQ(pm->player.randomSkinCount, 1);
  EXPECT_TRUE(Logged("I trackEvent:Pomelix_RandomGetSkin,param:{\"skinId\":\"2\"}"));
  // The advert route also makes the new skin the current one, but logs its own event.
  man->OnWatchAdsSkinOwned(*ConfigMan::Instance()->GetSkinConfig(3));
  EXPECT_EQ(pm->GetCurrentSkinId(), 3);
  EXPECT_TRUE(Logged("I trackEvent:Pomelix_WatchGetSkin,param:{\"skinId\":\"3\"}"));
}

TEST_F(GameManTest, TheSkinReminderShowsUntilTheStoreWasSeenThenWhenAffordable) {
  PlayerMan* pm = PlayerMan::Instance();
  EXPECT_TRUE(man->CanShowSkinReminder());
  // Marks the store as seen. From here the reminder depends on the diamonds alone, and the player
  // does not have enough yet.
  pm->SetSkinGuided();
  EXPECT_FALSE(man->CanShowSkinReminder());
  pm->AddDiamonds(500, "test", "", 0, false);
  EXPECT_TRUE(man->CanShowSkinReminder()) << "500 pays the first random skin";
}

TEST_F(GameManTest, BottomObstacleGroupsRecordOnlyPositiveGroupsOnce) {
  man->AddBottomObstacleGroup(3);
  man->AddBottomObstacleGroup(3);
  man->AddBottomObstacleGroup(0);
  man->AddBottomObstacleGroup(-2);
  // The second 3 is dropped as a duplicate; 0 and -2 are never stored.
  EXPECT_EQ(man->bottomObstacleGroups, std::vector<int>{3});
  EXPECT_FALSE(man->CanTriggerBottomObstacle(3));
  // Group 0 can trigger even after it was added, since only positive groups are recorded.
  EXPECT_TRUE(man->CanTriggerBottomObstacle(0));
  EXPECT_TRUE(man->CanTriggerBottomObstacle(4));
  man->ClearBottomObstacleGroups();
  // Clearing forgets the groups that have fired, so group 3 may trigger again.
  EXPECT_TRUE(man->CanTriggerBottomObstacle(3));
}

}  // namespace
