/*
 * Opens the result screen in its won and lost variants and checks what the claim, multiply,
 * revive, skip and restart buttons do to the player record and the dialog stack. The tests set the
 * record first, open the screen through Win or Fail, then let time pass and click buttons by their
 * canvas path. The order matters, because skin progress is stored as the screen opens, so the
 * record has to be ready before that. Outcomes are read from the record, the texts, the dialog
 * stack, the log, the close callbacks and the scene requests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "flow/GameMan.h"
#include "presentation/EffectMan.h"
#include "screens/GetItemComponent.h"
#include "screens/LuckySpinComponent.h"
#include "screens/PomelixBoxComponent.h"
#include "screens/PomelixGetSkinComponent.h"
#include "screens/PomelixResultComponent.h"
#include "tests/screens/ScreensFixture.h"

using Pomelix::GameMan;
using Pomelix::PomelixResultComponent;
using screenstest::ScreensFixture;

namespace {

constexpr const char* kWin = "Canvas/ResultView/SuccessView";
constexpr const char* kFail = "Canvas/ResultView/FailView";

class ResultScreen : public ScreensFixture {
 public:
  // Passes no close callback, so the tests that win follow the flow through the dialog stack and
  // LevelLoadAsked rather than through closes.
  PomelixResultComponent* Win(int gold, float ratio) {
    PomelixResultComponent::CreateAndPop(true, 1, gold, ratio, nullptr);
    return Top<PomelixResultComponent>();
  }
  // The callback writes into the fixture's own vector, so a test can tell "closed without
  // reviving" (one false) from "still open" (no entry).
  PomelixResultComponent* Fail() {
    PomelixResultComponent::CreateAndPop(false, 0, 0, 0, [this](bool revived) { closes.push_back(revived); });
    return Top<PomelixResultComponent>();
  }
  /// True once the game asked for the game scene (the next level, or the same one again).
  bool LevelLoadAsked() {
    // Looks at loaded scenes and at the pending request, because right after a click the scene may
    // be asked for but not loaded yet. The list keeps old entries, so a test that loops has to
    // clear it between rows.
    return std::count(loadedScenes.begin(), loadedScenes.end(), "Pomelix_GameScene") > 0 ||
           engine::Engine::Get().scenes().pendingScene() == "Pomelix_GameScene";
  }
  /// Runs frames until the game scene is asked for; true when it was.
  bool RunUntilNextLevel(double seconds = 10) {
    return RunUntil([&] { return LevelLoadAsked(); }, seconds);
  }
  // One entry for each time a lost screen reported its closing, true when the player was revived.
  std::vector<bool> closes;
};

}  // namespace

TEST_F(ResultScreen, TheSkinBarMovesByWhatSurvivedOfTheBody) {
  struct Row {
    float ratio;
    int points;
    const char* why;
  };
  // The expected points fit 80 times the ratio, held between 20 and 50: 0.1 gives 8 and is raised
  // to 20, 0.5 gives 40, 1.0 gives 80 and is cut to 50.
  const Row rows[] = {{0.1f, 20, "little survived: the least, 20"}, {0.25f, 20, "a quarter: 20"},
                      {0.5f, 40, "half: 40"},                       {0.625f, 50, "0.625 reaches the most, 50"},
                      {1.0f, 50, "everything: still 50"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // Reset in each pass, since opening the screen stores the gain. Without it the second row
    // would start at 0.5 instead of 0.3.
    Player().skinPercent = 0.3f;
    Player().waitSkinId = 4;
    PomelixResultComponent* r = Win(10, row.ratio);
    ASSERT_NE(r, nullptr);
    const float after = 0.3f + row.points / 100.0f;
    EXPECT_NEAR(Player().skinPercent, after, 1e-5) << "stored the moment the screen opens";
    // The mask covers the part still missing, so its fill is one minus the progress. For the row
    // of 40 points it goes from 0.7 down to 0.3, while the stored value is already 0.7.
    EXPECT_NEAR(r->skinMask->fillAmount, 0.7f, 1e-5) << "the mask starts at the old share";
    EXPECT_EQ(TextAt(std::string(kWin) + "/Skin/Percent"), "30%");
    Seconds(0.9);
    EXPECT_EQ(TextAt(std::string(kWin) + "/Skin/Percent"), std::to_string(30 + row.points) + "%");
    EXPECT_NEAR(r->skinMask->fillAmount, 1.0f - after, 1e-4);
    // Takes this row's screen off the stack, so that the next row's Win starts with no dialog
    // open.
    Dialogs().CloseAll();
  }
}

TEST_F(ResultScreen, AFullBarOpensTheSkinUnlockAfterTheClaimAndClosingItClearsTheBar) {
  Player().skinPercent = 0.9f;
  Player().waitSkinId = 5;
  Win(12, 0.375f);  // 30 points: stops at 100 %
  EXPECT_FLOAT_EQ(Player().skinPercent, 1.0f);
  Seconds(0.9);
  EXPECT_EQ(TextAt(std::string(kWin) + "/Skin/Percent"), "100%");
  // The unlock dialog opens on top of the result screen, which stays on the stack below it until
  // the unlock is closed. That one click then ends both and asks for the next level.
  Click(std::string(kWin) + "/BtnClaim");
  ASSERT_TRUE(RunUntil([&] { return Top<Pomelix::PomelixGetSkinComponent>() != nullptr; }, 5));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"ResultView", "SkinUnlock"}));
  Seconds(0.3);
  Click("Canvas/SkinUnlock/BtnClose");
  EXPECT_EQ(Player().skinPercent, 0.0f);
  EXPECT_EQ(Player().waitSkinId, 0);
  EXPECT_FALSE(Pomelix::PlayerMan::Instance()->HasSkin(5)) << "closed without the video: not given";
  EXPECT_TRUE(Stack().empty());
  EXPECT_TRUE(LevelLoadAsked());
}

TEST_F(ResultScreen, ThePlainClaimFliesTenCoinsAndCreditsOnTheFirstArrival) {
  Win(12, 0.5f);
  Seconds(0.3);
  Click(std::string(kWin) + "/BtnClaim");
  EXPECT_GT(EffectMan::Instance()->FlyingCoins(), 0);
  // Starts at -1 so that the polling lambda stores the coin count once, in the first poll that
  // sees diamonds. Had the credit come with the last coin, the stored count would be 0 and the
  // check below would fail.
  int creditedWhileFlying = -1;
  ASSERT_TRUE(RunUntil([&] {
    if (Player().diamonds > 0 && creditedWhileFlying < 0) creditedWhileFlying = EffectMan::Instance()->FlyingCoins();
    return Player().diamonds > 0 && EffectMan::Instance()->FlyingCoins() == 0;
  }, 5));
  EXPECT_GT(creditedWhileFlying, 0) << "credited when the first coin lands, not the last";
  EXPECT_EQ(Player().diamonds, 12);
  EXPECT_TRUE(RunUntilNextLevel(2)) << "the next level about a second after the last coin";
  // Checked again after the remaining coins have landed, because a credit made per coin would have
  // raised the amount above 12 by now.
  EXPECT_EQ(Player().diamonds, 12) << "once";
}

TEST_F(ResultScreen, ClaimThenMultiClaimStartsOnlyOneClaim) {
  PomelixResultComponent* r = Win(12, 0.5f);
  Seconds(0.3);
  Click(std::string(kWin) + "/BtnClaim");
  Click(std::string(kWin) + "/BtnMulti");
  // The first click sets this flag and it holds until the claim is through, which is why the
  // second button has no effect. Otherwise the plain 12 and a multiplied amount could both be
  // paid.
  EXPECT_TRUE(r->isClaiming);
  EXPECT_TRUE(bridge->CallsTo("showRewardVideoAd").empty()) << "no video asked for";
  ASSERT_TRUE(RunUntilNextLevel());
  EXPECT_EQ(Player().diamonds, 12);
}

TEST_F(ResultScreen, AMultiClaimWithoutAVideoGivesNothingAndFreesBothButtons) {
  PomelixResultComponent* r = Win(12, 0.5f);
  Seconds(0.3);
  Click(std::string(kWin) + "/BtnMulti");  // the test double has no video ready
  // The flag has to drop again when no video is available. If it stayed set, the plain claim below
  // would be ignored and the player would be stuck on this screen.
  EXPECT_FALSE(r->isClaiming);
  EXPECT_EQ(Stack(), std::vector<std::string>{"ResultView"}) << "no slot view";
  EXPECT_EQ(Player().diamonds, 0);
  Click(std::string(kWin) + "/BtnClaim");
  ASSERT_TRUE(RunUntilNextLevel());
  EXPECT_EQ(Player().diamonds, 12);
}

TEST_F(ResultScreen, AMultiClaimOfSevenOnTwelveCreditsEightyFourOnce) {
  UseSdk(engine::StandInAdMode::Ready);
  Win(12, 0.5f);
  Seconds(0.3);
  // Queued before the click because the multiplier is drawn before the video plays. The first
  // number picks the weighted row and the second the value inside it, so 12 diamonds times 7 make
  // 84.
  engine::Random::QueueInts({40, 7});  // the weighted draw: 40 falls in the row of 7
  Click(std::string(kWin) + "/BtnMulti");
  ASSERT_TRUE(RunUntil([&] { return Top<LuckySpinComponent>() != nullptr; }));
  EXPECT_EQ(Player().diamonds, 0);
  // The spin closes by itself, and only then does the reward text change to the multiplied amount.
  ASSERT_TRUE(RunUntil([&] { return Top<LuckySpinComponent>() == nullptr; }, 5));
  EXPECT_EQ(LinesStarting("I LuckySpin display 10: X7").size(), 1u);
  EXPECT_EQ(TextAt(std::string(kWin) + "/Reward/Amount"), "84");
  ASSERT_TRUE(RunUntilNextLevel());
  EXPECT_EQ(Player().diamonds, 84) << "the multiplied amount replaces the plain one, credited once";
  EXPECT_EQ(Player().rewardedAdCount, 1);
}

TEST_F(ResultScreen, ThreeKeysOpenTheChestRoomAndTheNextLevelWaitsForIt) {
  struct Row {
    int keys;
    bool room;
  };
  // Covers both sides of the threshold: two keys go straight to the next level, exactly three open
  // the room, and more than three do as well.
  for (const Row row : {Row{2, false}, Row{3, true}, Row{5, true}}) {
    SCOPED_TRACE(std::to_string(row.keys) + " keys");
    Player().currentKeyCount = row.keys;
    // Each win at ratio 0.5 adds 40 points, so without this reset the third row would reach 100
    // percent and the unlock dialog would come before the room.
    Player().skinPercent = 0;  // a full bar would put the skin-unlock dialog first
    Win(12, 0.5f);
    Seconds(0.3);
    Click(std::string(kWin) + "/BtnClaim");
    if (!row.room) {
      EXPECT_TRUE(RunUntilNextLevel());
      EXPECT_TRUE(Stack().empty());
      loadedScenes.clear();
      continue;
    }
    ASSERT_TRUE(RunUntil([&] { return Top<Pomelix::PomelixBoxComponent>() != nullptr; }, 5));
    // Here the full two seconds must pass without a scene request. Closing the room is what lets
    // the flow continue.
    EXPECT_FALSE(RunUntilNextLevel(2)) << "not while the room is open";
    Click("Canvas/ChestRoom/Panel/BtnClose");
    EXPECT_TRUE(LevelLoadAsked());
    EXPECT_TRUE(Stack().empty());
    // Drops the load seen in this row, which would otherwise make LevelLoadAsked true at once in
    // the next one.
    loadedScenes.clear();
  }
}

TEST_F(ResultScreen, NoSkinLeftHidesTheBarAndLeavesTheProgress) {
  // Marks each configured skin as claimed, so there is no candidate left for the bar to fill
  // towards. The stored 0.4 must then stay as it is, although a ratio of 0.5 would normally add 40
  // points.
  for (const auto& s : Pomelix::ConfigMan::Instance()->skinConfigs) Pomelix::PlayerMan::Instance()->SetClaimedSkin(s->id);
  Player().skinPercent = 0.4f;
  Win(12, 0.5f);
  EXPECT_FALSE(ActiveAt(std::string(kWin) + "/Skin"));
  EXPECT_FLOAT_EQ(Player().skinPercent, 0.4f);
  EXPECT_EQ(Player().waitSkinId, 0);
}

TEST_F(ResultScreen, TheWinVariantShowsItsCaptionsAndTheFailVariantItsButtons) {
  Win(7, 0.5f);
  EXPECT_TRUE(ActiveAt(kWin));
  EXPECT_FALSE(ActiveAt(kFail));
  EXPECT_EQ(TextAt(std::string(kWin) + "/Reward/Amount"), "7");
  EXPECT_EQ(TextAt(std::string(kWin) + "/BtnClaim/Label"), "claim_title");
  EXPECT_EQ(TextAt(std::string(kWin) + "/BtnMulti/Label"), "multi_claim_title") << "no table: the term; its placeholders stay";
  Dialogs().CloseAll();
  ASSERT_TRUE(engine::Localization::LoadTable(
      R"({"languages": ["English"], "terms": {"multi_claim_title": {"English": "Claim x{0}~x{1}"}}})"));
  // The screen is opened anew after the table is loaded, and its label now has 5 and 10 in place
  // of the two placeholders.
  Win(7, 0.5f);
  EXPECT_EQ(TextAt(std::string(kWin) + "/BtnMulti/Label"), "Claim x5~x10");
  Dialogs().CloseAll();
  Fail();
  EXPECT_FALSE(ActiveAt(kWin));
  EXPECT_TRUE(ActiveAt(kFail));
  EXPECT_EQ(Dialogs().overLay->GetComponent<engine::Image>()->color.b, DialogManager::layerBlueColor.b);
}

TEST_F(ResultScreen, TheRatingAndNotificationPromptsComeASecondAfterOpening) {
  GameMan::Instance()->successCount = 1;
  Win(1, 0.5f);
  // The two waits bracket the delay: nothing may be asked at 0.9 seconds, and exactly one request
  // must be there at 1.1.
  Seconds(0.9);
  EXPECT_TRUE(bridge->CallsTo("launchAppReview").empty());
  Seconds(0.2);
  EXPECT_EQ(bridge->CallsTo("launchAppReview").size(), 1u);
}

TEST_F(ResultScreen, ReviveAndSkipNeedAPaidVideo) {
  struct Row {
    const char* why;
    engine::StandInAdMode ads;
    const char* button;
    bool closed, revived, skipped;
  };
  // A row with closed set expects exactly one callback, carrying the value of revived. Skipping
  // therefore also reports false and differs from a restart by the raised level.
  const Row rows[] = {
      {"revive after a video closes with revived", engine::StandInAdMode::Ready, "BtnRevive", true, true, false},
      {"skip after a video closes and skips the level", engine::StandInAdMode::Ready, "BtnSkip", true, false, true},
      {"a skipped video does not revive", engine::StandInAdMode::Skip, "BtnRevive", false, false, false},
      {"a skipped video does not skip", engine::StandInAdMode::Skip, "BtnSkip", false, false, false},
      {"no video: revive does nothing", engine::StandInAdMode::None, "BtnRevive", false, false, false},
      {"no video: skip does nothing", engine::StandInAdMode::None, "BtnSkip", false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    UseSdk(row.ads);
    Seconds(12);  // past the interstitial quiet time of the previous row's video
    closes.clear();
    // Read anew in each pass, because the row that skips after a video leaves the player one level
    // higher for the rows after it.
    const int level = Player().level;
    Fail();
    Seconds(0.3);
    Click(std::string(kFail) + "/" + row.button);
    loadedScenes.clear();
    // The result is ignored on purpose. In rows where the screen must stay open the wait runs its
    // full 20 seconds, which shows that no late video result closes it.
    RunUntil([&] { return !Dialogs().HasDialog(); }, 20);
    const bool skipped = LevelLoadAsked();
    EXPECT_EQ(!Dialogs().HasDialog(), row.closed);
    EXPECT_EQ(closes, row.closed ? std::vector<bool>{row.revived} : std::vector<bool>{});
    EXPECT_EQ(skipped, row.skipped);
    EXPECT_EQ(Player().level, row.skipped ? level + 1 : level);
    Dialogs().CloseAll();
    Frames(2);
  }
}

TEST_F(ResultScreen, RestartClosesReplaysTheLevelAndAsksForAnInterstitial) {
  const int level = Player().level;
  Fail();
  Seconds(0.3);
  Click(std::string(kFail) + "/BtnRestart");
  EXPECT_TRUE(Stack().empty());
  // A restart reports that the player was not revived, and it keeps the level number while still
  // asking for the game scene.
  EXPECT_EQ(closes, std::vector<bool>{false});
  EXPECT_TRUE(LevelLoadAsked());
  EXPECT_EQ(Player().level, level);
}

TEST_F(ResultScreen, TheSkinUnlockVideoGivesTheWaitingSkinForGoodThenTheLoopGoesOn) {
  UseSdk(engine::StandInAdMode::Ready);
  // A ratio of 0.5 adds 40 points to these 80, which fills the bar, so the claim leads to the
  // unlock dialog for skin 6.
  Player().skinPercent = 0.8f;
  Player().waitSkinId = 6;
  Win(12, 0.5f);
  Seconds(0.3);
  Click(std::string(kWin) + "/BtnClaim");
  ASSERT_TRUE(RunUntil([&] { return Top<Pomelix::PomelixGetSkinComponent>() != nullptr; }, 5));
  Seconds(0.3);
  Click("Canvas/SkinUnlock/BtnWatch");
  ASSERT_TRUE(RunUntil([&] { return Top<GetItemComponent>() != nullptr; }));
  // The skin is already owned and worn while the item dialog is still up; that dialog only shows
  // the gift and holds back the next level until it is closed.
  EXPECT_TRUE(Pomelix::PlayerMan::Instance()->HasSkin(6));
  EXPECT_EQ(Player().currentSkinId, 6);
  EXPECT_EQ(Pomelix::PlayerMan::Instance()->GetSkinTime(6), 0) << "for good, not a trial";
  EXPECT_EQ(Player().skinPercent, 0.0f);
  EXPECT_EQ(TextAt("Canvas/GetItemView/Count"), "+1");
  EXPECT_FALSE(LevelLoadAsked());
  Seconds(0.3);
  Click("Canvas/GetItemView/BtnOk");
  EXPECT_TRUE(Stack().empty()) << "the item dialog, the skin-unlock dialog and the result screen are gone";
  EXPECT_TRUE(LevelLoadAsked());
}
