/*
 * Runs the daily bonus dialog against a player record set up by each test. The record's
 * consecutiveLoginDays and lastClaimDailyBonusDay decide which of the seven cells is lit, which
 * are marked as claimed and whether the claim button works. A claim goes through the toggle for
 * the video, the button and then a reward dialog; the tests look at the record before and after
 * that dialog is closed. Because the dialog is set up from the record, the tests change the record
 * before they open it.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/ConfigMan.h"
#include "engine/ui/CanvasGroup.h"
#include "flow/StoreMan.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "screens/PomelixDailyBonusComponent.h"
#include "screens/PomelixDailyBonusItemComponent.h"
#include "tests/screens/ScreensFixture.h"

using Pomelix::ConfigMan;
using Pomelix::PlayerMan;
using Pomelix::PomelixDailyBonusComponent;
using Pomelix::PomelixDailyBonusItemComponent;
using screenstest::ScreensFixture;

namespace {

class DailyBonus : public ScreensFixture {
 public:
  void SetUp() override {
    ScreensFixture::SetUp();
    UseTerms();
  }
  int Today() { return PlayerMan::Instance()->CurrentDay(); }
  // The frame after opening lets the dialog set itself up before a test reads its cells.
  PomelixDailyBonusComponent* Open() {
    PomelixDailyBonusComponent::CreateAndPop();
    Frames(1);
    return Top<PomelixDailyBonusComponent>();
  }
  // Days count from 1 and the list from 0, so day 3 is node 2. at() throws for a day without a
  // node.
  PomelixDailyBonusItemComponent* Cell(PomelixDailyBonusComponent* d, int day) {
    return d->dailyBonusNodes.at(static_cast<size_t>(day - 1))->GetComponent<PomelixDailyBonusItemComponent>();
  }
  /// The days whose cell shows the claimed mark.
  std::set<int> ClaimedDays(PomelixDailyBonusComponent* d) {
    std::set<int> days;
    for (int i = 1; i <= 7; ++i) {
      if (Cell(d, i)->spClaimed->sceneObject().activeSelf()) days.insert(i);
    }
    return days;
  }
  /// The day whose cell is lit as the one to claim now (0 when none).
  int LitDay(PomelixDailyBonusComponent* d) {
    for (int i = 1; i <= 7; ++i) {
      if (Cell(d, i)->ndToday->activeSelf()) return i;
    }
    return 0;
  }
  // Sets the toggle directly, so a test does not depend on whether the dialog opens with it on or
  // off.
  void SetVideo(PomelixDailyBonusComponent* d, bool on) { d->toggle->SetIsOn(on); }
};

}  // namespace

TEST_F(DailyBonus, TheCycleFollowsTheClaimsNotTheCalendar) {
  struct Row {
    const char* why;
    int logins;
    int lastClaimFromToday;  // days before today; a large number for never
    int lit;                 // the day that can be claimed now (0: none)
    std::set<int> claimed;
    bool claimable;
  };
  // With today's claim still open, the lit day is (logins - 1) % 7 + 1: 4 gives day 4, 8 and 15
  // give day 1. A claim raises logins at once, so after one today the finished claims are logins -
  // 1: 2 marks day 1, and 8 marks all seven days instead of starting an empty week.
  const Row rows[] = {
      {"a new player: day 1, nothing claimed", 1, 100000, 1, {}, true},
      {"claimed yesterday: day 1 done, day 2 now", 2, 1, 2, {1}, true},
      {"missed days do not break the cycle", 4, 9, 4, {1, 2, 3}, true},
      {"the last day of the cycle", 7, 1, 7, {1, 2, 3, 4, 5, 6}, true},
      {"seven claims later: day 1 again, nothing claimed", 8, 1, 1, {}, true},
      {"fourteen claims later: day 1 of the third week", 15, 2, 1, {}, true},
      {"claimed today: the day just claimed, not tomorrow's", 2, 0, 0, {1}, false},
      {"the seventh claim today: the whole week claimed", 8, 0, 0, {1, 2, 3, 4, 5, 6, 7}, false},
      {"a clock set back: counts as claimed", 5, -3, 0, {1, 2, 3, 4}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    DialogManager::Instance()->CloseAll();
    Player().consecutiveLoginDays = r.logins;
    // 100000 is turned into a stored 0, the value of a player who never claimed. A negative number
    // puts the last claim in the future: -3 stores today + 3, as after a clock set back.
    Player().lastClaimDailyBonusDay = r.lastClaimFromToday == 100000 ? 0 : Today() - r.lastClaimFromToday;
    PomelixDailyBonusComponent* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(LitDay(d), r.lit);
    EXPECT_EQ(ClaimedDays(d), r.claimed);
    EXPECT_EQ(d->btnClaim->interactable, r.claimable);
    // The dialog's own flag has to agree with the button: claimed exactly when the button cannot
    // be pressed.
    EXPECT_EQ(d->claimed, !r.claimable);
  }
}

TEST_F(DailyBonus, OpeningLogsTheDayAndEveryCell) {
  Open();
  EXPECT_TRUE(Logged("I consecutiveDay:1,dailyBonusNodes length:7,currentDayClaimed:False"));
  // One line for each of the seven cells.
  EXPECT_EQ(LinesStarting("I initUI:").size(), 7u);
  EXPECT_TRUE(Logged("I daily bonus item day:1, claimed:False"));
  EXPECT_TRUE(Logged("I daily bonus item day:7, claimed:False"));
  EXPECT_EQ(TextAt("Canvas/DailyRewardView/Panel/Days/Day3/Day"), "Day 3");
  EXPECT_EQ(TextAt("Canvas/DailyRewardView/Panel/Days/Day1/Count"), "x50");
}

TEST_F(DailyBonus, APlainClaimPaysTheDayAndMovesTheCycleOn) {
  PomelixDailyBonusComponent* d = Open();
  // With the toggle off the claim pays day 1's plain 50, the count its cell shows as x50.
  SetVideo(d, false);
  EXPECT_EQ(engine::CanvasGroup::AlphaAt(d->sceneObject()), 1.0f);
  Click("Canvas/DailyRewardView/Panel/BtnClaim");
  EXPECT_EQ(TextAt("Canvas/GetItemView/Count"), "+50");
  // Shown alone: the days' counts and the claim button do not show through the reward.
  EXPECT_EQ(engine::CanvasGroup::AlphaAt(d->sceneObject()), 0.0f);
  EXPECT_EQ(Player().lastClaimDailyBonusDay, 0) << "stored once the reward is taken";
  CloseRewardDialog();
  EXPECT_EQ(Player().diamonds, 50);
  EXPECT_EQ(Player().lastClaimDailyBonusDay, Today());
  EXPECT_EQ(Player().consecutiveLoginDays, 2);
  EXPECT_TRUE(Stack().empty());

  // The next day: day 1 claimed, day 2 waiting.
  engine::Clock::Advance(86400000);
  // The clock has moved on by 86 400 000 ms, one day, so the claim is now yesterday's. With the
  // login count at 2, day 2 is lit and day 1 carries the mark.
  d = Open();
  EXPECT_EQ(LitDay(d), 2);
  EXPECT_EQ(ClaimedDays(d), std::set<int>{1});
}

TEST_F(DailyBonus, AWatchedVideoDoublesADiamondDay) {
  UseSdk(engine::StandInAdMode::Ready);
  PomelixDailyBonusComponent* d = Open();
  SetVideo(d, true);
  EXPECT_EQ(d->lblDoubleTips->text, "Watch a video to double it");
  Click("Canvas/DailyRewardView/Panel/BtnClaim");
  // The reward appears only after the video has played, so frames are run until it is on top
  // instead of a fixed number.
  ASSERT_TRUE(RunUntil([&] { return Top<GetItemComponent>() != nullptr; }));
  // Twice day 1's 50.
  EXPECT_EQ(TextAt("Canvas/GetItemView/Count"), "+100");
  CloseRewardDialog();
  EXPECT_EQ(Player().diamonds, 100);
  EXPECT_EQ(Pomelix::StoreMan::Instance()->rewardVideoName, "daily_bonus");
  EXPECT_TRUE(Stack().empty());
}

TEST_F(DailyBonus, WithoutAPaidVideoNothingIsClaimedAndThePlainClaimStillWorks) {
  struct Row {
    const char* why;
    engine::StandInAdMode mode;
  };
  const Row rows[] = {{"no video ready", engine::StandInAdMode::None},
                      {"the video is skipped", engine::StandInAdMode::Skip}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // GoogleTest calls SetUp once per test, not once per row, so the fixture is rebuilt by hand.
    // Otherwise the second row would start with the first row's claim and its 50 diamonds.
    TearDown();
    SetUp();
    UseSdk(r.mode);
    PomelixDailyBonusComponent* d = Open();
    SetVideo(d, true);
    Click("Canvas/DailyRewardView/Panel/BtnClaim");
    // Leaves ample game time for a late reward to show up before the checks that nothing was
    // given.
    Seconds(20);
    EXPECT_EQ(Stack(), std::vector<std::string>{"DailyRewardView"});
    EXPECT_FALSE(d->claimed);
    // Still 1, so the failed attempt did not use up the day, and the plain claim below pays day 1.
    EXPECT_EQ(Player().consecutiveLoginDays, 1);
    SetVideo(d, false);
    Click("Canvas/DailyRewardView/Panel/BtnClaim");
    CloseRewardDialog();
    EXPECT_EQ(Player().diamonds, 50);
  }
}

// A skin cannot be doubled, so the video adds a second reward instead: first the skin as +1, then
// 200 diamonds in another reward dialog.
TEST_F(DailyBonus, ASkinDayWithTheVideoGivesTheSkinThenTwoHundredDiamonds) {
  UseSdk(engine::StandInAdMode::Ready);
  Player().consecutiveLoginDays = 3;  // day 3 is skin 5
  Player().lastClaimDailyBonusDay = Today() - 1;
  PomelixDailyBonusComponent* d = Open();
  EXPECT_EQ(d->lblDoubleTips->text, "Watch a video for a bonus gift");
  SetVideo(d, true);
  Click("Canvas/DailyRewardView/Panel/BtnClaim");
  ASSERT_TRUE(RunUntil([&] { return Top<GetItemComponent>() != nullptr; }));
  EXPECT_EQ(TextAt("Canvas/GetItemView/Count"), "+1");
  CloseRewardDialog();
  EXPECT_TRUE(PlayerMan::Instance()->HasSkin(5));
  EXPECT_EQ(Player().currentSkinId, 5);
  EXPECT_EQ(Stack(), std::vector<std::string>{"GetItemView"}) << "the daily bonus closed under the second reward";
  EXPECT_EQ(TextAt("Canvas/GetItemView/Count"), "+200");
  // The day is already stored while the second reward is still open, so the claim does not depend
  // on the diamonds being taken.
  EXPECT_EQ(Player().lastClaimDailyBonusDay, Today());
  CloseRewardDialog();
  EXPECT_EQ(Player().diamonds, 200);
}

TEST_F(DailyBonus, AnOwnedSkinDayShowsTheSecondTablesDay) {
  Player().consecutiveLoginDays = 3;
  Player().lastClaimDailyBonusDay = Today() - 1;
  // The skin has to be owned before Open(), since the checks read the reward the dialog chose
  // while it was set up.
  PlayerMan::Instance()->SetClaimedSkin(5);
  PomelixDailyBonusComponent* d = Open();
  EXPECT_EQ(d->curConfig->type, Pomelix::ItemType::DIAMOND);
  EXPECT_EQ(d->curConfig->count, 250);
  EXPECT_EQ(TextAt("Canvas/DailyRewardView/Panel/Days/Day3/Count"), "x250");
  EXPECT_EQ(d->lblDoubleTips->text, "Watch a video to double it");
  // Only the day whose skin is owned changes to diamonds; index 6 is day 7.
  EXPECT_EQ(ConfigMan::Instance()->dailyBonusList[6]->type, Pomelix::ItemType::SKIN) << "day 7's skin is not owned";
}

// Closing by the X must leave both the claim day and the diamonds at 0, so the bonus can still be
// claimed later.
TEST_F(DailyBonus, CloseLeavesTheDayUnclaimed) {
  Open();
  Click("Canvas/DailyRewardView/BtnClose");
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(Player().lastClaimDailyBonusDay, 0);
  EXPECT_EQ(Player().diamonds, 0);
}
