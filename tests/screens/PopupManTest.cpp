/*
 * Checks which dialog the popup manager opens between levels, and when: ended skin trials, the
 * daily bonus, the chest room, or an offer to watch a video. Results booked with AddResultCount
 * drive the pacing, and TryShowPassPopup or OnLevelReady then decides whether a dialog opens.
 * Tests read the outcome through TopOffer, which turns the top dialog into a short word. The last
 * group loads the real game scene and checks that the same choice is made shortly after a level
 * appears, provided the player has not started it.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/ConfigMan.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/templates/ObjectTemplate.h"
#include "flow/GameMan.h"
#include "flow/PopupMan.h"
#include "gameplay/PomelixGameView.h"
#include "gameplay/RegisterGameplay.h"
#include "screens/PomelixBoxComponent.h"
#include "screens/PomelixDailyBonusComponent.h"
#include "screens/PomelixWheelComponent.h"
#include "screens/Wheel.h"
#include "tests/screens/ScreensFixture.h"

using Pomelix::ConfigMan;
using Pomelix::PlayerMan;
using Pomelix::PopupMan;
using screenstest::ScreensFixture;

namespace {

// Shared helpers for the popup tests. They act on the singletons and on the player record
// directly, so a test can set up a state such as an ended trial without playing up to it.
class Popups : public ScreensFixture {
 public:
  void SetUp() override {
    ScreensFixture::SetUp();
    UseTerms();
  }
  PopupMan& Man() { return *PopupMan::Instance(); }
  PlayerMan& Players() { return *PlayerMan::Instance(); }
  int Today() { return Players().CurrentDay(); }

  /// What the top dialog offers: "skin", "wheel", "expiry", "box", "daily", "" for none.
  std::string TopOffer() {
    // The chest room and the daily bonus have component types of their own. The other offers share
    // GetItemComponent and can be told apart only by their text.
    if (Top<Pomelix::PomelixBoxComponent>()) return "box";
    if (Top<Pomelix::PomelixDailyBonusComponent>()) return "daily";
    auto* item = Top<GetItemComponent>();
    if (!item) return "";
    const std::string desc = item->itemCount->text;
    // Compared with the translated terms, so the helper does not depend on the wording of a
    // language.
    if (desc == engine::Localization::Translate("limit_skin_title")) return "skin";
    if (desc == engine::Localization::Translate("wheel_offer_tips")) return "wheel";
    if (desc == engine::Localization::Translate("skin_expire_tips")) return "expiry";
    // Other item dialogs, such as the reward shown after a video, keep their text behind a prefix,
    // so they cannot be taken for an offer.
    return "item:" + desc;
  }
  /// The offer dialog on top declined with its close button.
  void Decline() {
    Seconds(0.3);
    Click("Canvas/BoxView/BtnClose");
  }
  /// One more result, then the between-levels attempt; what opened (declined again at once).
  std::string ResultThenTry() {
    Man().AddResultCount();
    const bool shown = Man().TryShowPassPopup(nullptr);
    const std::string offer = TopOffer();
    EXPECT_EQ(shown, !offer.empty()) << "the answer says whether a dialog opened";
    // The chest room is not a BoxView and has no button on that path, so it is left to CloseAll.
    // Closing everything also keeps the next TopOffer from reading an old dialog.
    if (offer == "skin" || offer == "wheel") Decline();
    Dialogs().CloseAll();
    return offer;
  }
  /// A trial of skin id that ends at endMs (owned while it lasts).
  void Trial(int id, int64_t endMs) {
    // A claimed skin without an end time is owned for good; the entry in skinTimeMap makes it a
    // trial. Writing the map directly allows an end that has already passed, such as kStartMs -
    // 1000.
    Players().SetClaimedSkin(id);
    (*Player().skinTimeMap)[id] = endMs;
  }
};

}  // namespace

// [SECTION] pacing of the watch-ads offers

TEST_F(Popups, AnOfferEverySecondResultLeastShownFirst) {
  const std::vector<std::string> expected = {
      "",       // result 1: 1 - 0 is below the step of 2
      "skin",   // result 2: the first attempt; equal counts try the free skin first
      "",       // result 3: one result after the attempt
      "wheel",  // result 4: the wheel has been shown less
      "", "skin", "", "wheel"};
  // Index 0 is result 1. After result 4 both counts are 1, so result 6 is a tie and goes to the
  // skin again; result 8 then takes the wheel, which leaves 2 and 2.
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("result " + std::to_string(i + 1));
    EXPECT_EQ(ResultThenTry(), expected[i]);
  }
  EXPECT_EQ(Man().watchAdsMap.at("skin")->count, 2);
  EXPECT_EQ(Man().watchAdsMap.at("wheel")->count, 2);
}

// Two results would be enough for an offer, so only the keys can explain why the chest room opens
// instead.
TEST_F(Popups, ThreeKeysOpenTheChestRoomInsteadOfAnyOffer) {
  Man().AddResultCount();
  Man().AddResultCount();
  Player().currentKeyCount = 3;
  int called = 0;
  EXPECT_TRUE(Man().TryShowPassPopup([&](bool) { ++called; }));
  EXPECT_EQ(TopOffer(), "box");
  EXPECT_EQ(Man().lastPopCount, 0) << "no offer was tried";
  Dialogs().CloseAll();
  EXPECT_EQ(called, 0) << "the callback belongs to the offer only";
  Player().currentKeyCount = 0;
  // This books result 3. As lastPopCount is still 0, 3 - 0 reaches the step of 2 and the first
  // offer opens.
  EXPECT_EQ(ResultThenTry(), "skin") << "the pacing goes on where it was";
}

TEST_F(Popups, SixOffersEachThenAPauseOfElevenResults) {
  // Results 2, 4, ... 24 open the twelve offers (six of each); 26 finds none left and is
  // recorded; more than ten results after that the counts start again.
  std::vector<int> opened;
  int recordedAt = 0;
  for (int result = 1; result <= 40; ++result) {
    const std::string offer = ResultThenTry();
    if (!offer.empty()) opened.push_back(result);
    // Keeps the first result at which the field is set. The field goes back to 0 later, so it
    // cannot be read after the loop.
    if (!recordedAt && Man().allPopedResult) recordedAt = result;
  }
  // Result 36 is 10 past the record at 26 and still waits. Result 37 is 11 past it, so the counts
  // restart, and 38 and 40 open one offer of each kind.
  const std::vector<int> expected = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 38, 40};
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(recordedAt, 26);
  EXPECT_EQ(Man().allPopedResult, 0) << "reset at result 37";
  EXPECT_EQ(Man().watchAdsMap.at("skin")->count, 1);
  EXPECT_EQ(Man().watchAdsMap.at("wheel")->count, 1);
}

TEST_F(Popups, WithNoSkinLeftTheWheelOfferStandsIn) {
  for (const auto& skin : ConfigMan::Instance()->skinConfigs) Players().SetClaimedSkin(skin->id);
  // Books result 1; ResultThenTry adds result 2, which reaches the step of 2.
  Man().AddResultCount();
  EXPECT_EQ(ResultThenTry(), "wheel");
  EXPECT_EQ(Man().watchAdsMap.at("skin")->count, 0) << "an offer that cannot open is not counted";
}

TEST_F(Popups, AWatchedFreeSkinOfferGivesATwelveHourTrialAndWearsIt) {
  UseSdk(engine::StandInAdMode::Ready);
  std::vector<bool> results;
  Man().AddResultCount();
  Man().AddResultCount();
  ASSERT_TRUE(Man().TryShowPassPopup([&](bool watched) { results.push_back(watched); }));
  ASSERT_EQ(TopOffer(), "skin");
  Seconds(0.3);
  Click("Canvas/BoxView/BtnWatch");
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }, 20));
  EXPECT_EQ(results, std::vector<bool>{true});
  // The offered skin is drawn at random, so its id is read from what the player now wears; 1 is
  // the skin worn before.
  const int skin = Player().currentSkinId;
  EXPECT_NE(skin, 1);
  EXPECT_TRUE(Players().HasSkin(skin));
  // 43200000 ms is 12 * 60 * 60 * 1000. The exact match also relies on the clock staying at
  // kStartMs while frames run; it moves when a test calls Clock::Advance.
  EXPECT_EQ(Players().GetSkinTime(skin), kStartMs + 43200000);
  EXPECT_EQ(TopOffer(), "item:" + engine::Localization::Translate("get_limit_skin"));
  EXPECT_EQ(Pomelix::StoreMan::Instance()->rewardVideoName, "pass_free_skin");
}

TEST_F(Popups, AWatchedWheelOfferSpinsAtOnceAndReportsWhenTheWheelCloses) {
  UseSdk(engine::StandInAdMode::Ready);
  std::vector<bool> results;
  // With every skin owned, no free skin can be offered, so the first offer is the wheel and not
  // the skin.
  for (const auto& skin : ConfigMan::Instance()->skinConfigs) Players().SetClaimedSkin(skin->id);
  Man().AddResultCount();
  Man().AddResultCount();
  ASSERT_TRUE(Man().TryShowPassPopup([&](bool watched) { results.push_back(watched); }));
  ASSERT_EQ(TopOffer(), "wheel");
  Seconds(0.3);
  Click("Canvas/BoxView/BtnWatch");
  ASSERT_TRUE(RunUntil([&] { return Top<Pomelix::PomelixWheelComponent>() != nullptr; }, 20));
  EXPECT_TRUE(Top<Pomelix::PomelixWheelComponent>()->wheel->IsRotating()) << "the first spin is paid";
  EXPECT_TRUE(results.empty());
  // Gives the spin time to end and open its reward dialog. That dialog lies above the wheel and
  // has to go before the wheel's close button is pressed; the callback is heard only after that.
  Seconds(6);
  CloseRewardDialog();
  Click("Canvas/WheelView/BtnClose");
  EXPECT_EQ(results, std::vector<bool>{true});
}

// [SECTION] the random skin of the free offers

TEST_F(Popups, TheRandomSkinIsNeverARewardSkinAnOwnedOneOrARunningTrial) {
  auto& skins = ConfigMan::Instance()->skinConfigs;
  ASSERT_GE(skins.size(), 8u);
  skins[1]->type = Pomelix::SkinRewardType::Reward;  // skin 2
  skins[2]->type = Pomelix::SkinRewardType::Reward;  // skin 3
  Players().SetClaimedSkin(4);
  Trial(5, kStartMs + 1000);  // running
  Trial(6, kStartMs - 1000);  // ended but not yet taken back: still owned
  // Skins 4, 5 and 6 are owned by now and 2 and 3 are Reward skins, so candidates start at id 7.
  std::set<int> allowed;  // skin 1 is every player's own; the table has Reward skins of its own
  for (const auto& skin : skins) {
    if (skin->id > 6 && skin->type != Pomelix::SkinRewardType::Reward) allowed.insert(skin->id);
  }
  // Guards the comparison below: with hardly any candidates, equal sets would prove little.
  ASSERT_GE(allowed.size(), 5u);
  std::set<int> drawn;
  // Repeats vanish in the set, so each allowed id has to come up at least once in 400 draws. A
  // much longer skin table would need more draws to keep this reliable.
  for (int i = 0; i < 400; ++i) {
    auto skin = Man().GetRandomSkinConfig();
    ASSERT_TRUE(skin);
    drawn.insert(skin->id);
  }
  EXPECT_EQ(drawn, allowed) << "every other skin comes up, and only those";
  // Skins 2 and 3 stay unowned here, yet the answer is null, because a Reward skin is not drawn
  // even when nothing else is left.
  for (const auto& skin : skins) {
    if (skin->id > 6) Players().SetClaimedSkin(skin->id);
  }
  EXPECT_EQ(Man().GetRandomSkinConfig(), nullptr);
}

// [SECTION] ended trials

TEST_F(Popups, EveryEndedTrialOpensItsOwnOfferAtOnce) {
  struct Row {
    const char* why;
    int worn;
    std::vector<bool> watchTopFirst;  // for the top dialog (skin 5), then skin 3
    int wornAfter;
    std::set<int> owned;              // of skins 3 and 5
  };
  const Row rows[] = {
      {"both declined while wearing one of them: back to skin 1", 3, {false, false}, 1, {}},
      {"both declined while wearing a skin owned for good: skin 1 all the same", 2, {false, false}, 1, {}},
      {"one declined, the worn one kept for a video: the decline put skin 1 on", 3, {false, true}, 1, {3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Each row needs a fresh player and an empty stack, so the fixture is taken down and set up
    // again by hand. The test framework's own TearDown then serves the last row.
    TearDown();
    SetUp();
    UseSdk(engine::StandInAdMode::Ready);
    // No end time is written for skin 2, so it is owned for good.
    Players().SetClaimedSkin(2);
    Trial(3, kStartMs - 1);     // ended a moment ago
    Trial(5, kStartMs);         // ends now: ended
    Trial(7, kStartMs + 5000);  // still running
    (*Player().skinTimeMap)[8] = 0;  // no end time: skipped
    Players().SetCurrentSkinId(r.worn);
    // Of the four entries, 3 and 5 have ended, 7 still runs and 8 has no end, so two dialogs are
    // stacked. Skin 5 lies on top and is answered first.
    ASSERT_TRUE(Man().CheckExpiredSkin());
    ASSERT_EQ(Stack(), (std::vector<std::string>{"BoxView", "BoxView"}));
    EXPECT_EQ(TopOffer(), "expiry");
    EXPECT_EQ(TextAt("Canvas/BoxView/BtnWatch/Label"), "Keep forever");
    for (bool watch : r.watchTopFirst) {
      // Both dialogs carry the same name, so the top one is pressed through its component.
      const size_t before = Stack().size();
      Seconds(0.3);
      // Fetched again on each pass, since the dialog answered before has closed.
      GetItemComponent* top = Top<GetItemComponent>();
      ASSERT_NE(top, nullptr);
      if (watch) {
        top->OnWatchAdsClicked();
      } else {
        top->CloseClicked();
      }
      // A decline closes at once, but a video needs frames to play. Waiting for the stack to
      // shrink covers both.
      ASSERT_TRUE(RunUntil([&] { return Stack().size() < before; }, 20));
    }
    // In the last row, declining skin 5 puts skin 1 on although skin 3 was worn. The video then
    // keeps skin 3 as owned, but does not put it back on.
    EXPECT_EQ(Player().currentSkinId, r.wornAfter);
    std::set<int> owned;
    for (int id : {3, 5}) {
      if (Players().HasSkin(id)) owned.insert(id);
      // The end time goes in both cases: a declined skin is lost and a kept one becomes permanent.
      EXPECT_EQ(Player().skinTimeMap->count(id), 0u) << "skin " << id << " has no trial any more";
    }
    EXPECT_EQ(owned, r.owned);
    EXPECT_TRUE(Players().IsExperienceSkin(7));
  }
}

// [SECTION] daily bonus

TEST_F(Popups, TheDailyBonusOpensAboveLevelTwoOncePerDayUntilClaimed) {
  struct Row {
    const char* why;
    int level;
    int lastClaimFromToday;  // -1: never
    int advanceDays;         // the clock moved before the check
    bool opens;
  };
  // The rows share one player and one clock, so their order matters. The third row, for example,
  // tests the day on which the second already opened the dialog.
  const Row rows[] = {
      {"level 2: not yet", 2, -1, 0, false},
      {"level 3, never claimed", 3, -1, 0, true},
      {"closed unclaimed: not again the same day", 3, -1, 0, false},
      {"the next day it comes back", 3, -1, 1, true},
      {"claimed today", 3, 0, 0, false},
      {"claimed yesterday", 3, 1, 1, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    Dialogs().CloseAll();
    // Has to come before Today() is read below, so that claimed yesterday is counted from the
    // moved clock. 86400000 ms is one day.
    engine::Clock::Advance(r.advanceDays * int64_t(86400000));
    Player().level = r.level;
    Player().lastClaimDailyBonusDay = r.lastClaimFromToday < 0 ? 0 : Today() - r.lastClaimFromToday;
    EXPECT_EQ(Man().CheckDailyBonus(), r.opens);
    EXPECT_EQ(TopOffer(), r.opens ? "daily" : "");
  }
}

TEST_F(Popups, AnEndedTrialComesBeforeTheDailyBonus) {
  Player().level = 5;
  Trial(4, kStartMs - 10);
  // Both are due at this point, as the player is at level 5 and has not claimed a bonus, yet one
  // dialog opens.
  Man().CheckAutoPopup();
  EXPECT_EQ(Stack(), std::vector<std::string>{"BoxView"});
  Decline();
  Man().CheckAutoPopup();
  EXPECT_EQ(Stack(), std::vector<std::string>{"DailyRewardView"}) << "the trial is settled, the bonus is due";
}

// [SECTION] what a new level shows

TEST_F(Popups, ALevelShowsOneThingInOrder) {
  struct Row {
    const char* why;
    int level;
    bool endedTrial;
    bool dailyDue;
    int keys;
    int results;  // booked before the level
    bool boxShownForThisResult;
    std::string shows;
  };
  // The first rows remove one cause at a time, from the top of the order down, while the lower
  // ones stay due. What opens is therefore decided by rank and not by being the only candidate.
  const Row rows[] = {
      {"an ended trial first", 5, true, true, 3, 2, false, "expiry"},
      {"then the daily bonus", 5, false, true, 3, 2, false, "daily"},
      {"then the chest room with three keys", 5, false, false, 3, 2, false, "box"},
      {"not twice for the result the result screen already offered it for", 5, false, false, 3, 2, true, ""},
      {"then an offer", 5, false, false, 0, 2, false, "skin"},
      {"at level 2 no daily bonus yet", 2, false, true, 0, 2, false, "skin"},
      {"no result yet in this run: neither chest room nor offer", 5, false, false, 3, 0, false, ""},
      {"but the daily bonus and ended trials do not wait for a result", 5, false, true, 3, 0, false, "daily"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    TearDown();
    SetUp();
    Player().level = r.level;
    if (r.endedTrial) Trial(4, kStartMs - 10);
    Player().lastClaimDailyBonusDay = r.dailyDue ? 0 : Today();
    Player().currentKeyCount = r.keys;
    // Two results also reach the step for an offer, so in the rows with three keys the chest room
    // has an offer to compete with.
    for (int i = 0; i < r.results; ++i) Man().AddResultCount();
    if (r.boxShownForThisResult) {
      // Has to follow the loop above, because the chest room is remembered for the result that is
      // current when it opens. In that row the keys are still 3, yet neither the room nor an offer
      // comes up.
      Pomelix::PomelixBoxComponent::CreateAndPop(nullptr);  // as the result screen does
      Dialogs().CloseAll();
    }
    EXPECT_EQ(Man().OnLevelReady(), !r.shows.empty());
    EXPECT_EQ(TopOffer(), r.shows);
    EXPECT_EQ(Stack().size(), r.shows.empty() ? 0u : 1u);
  }
}

TEST_F(Popups, OneAttemptPerLevelWhateverTheResultsBeforeIt) {
  Player().level = 5;
  Player().lastClaimDailyBonusDay = Today();
  Man().AddResultCount();
  Man().AddResultCount();
  // The attempt is made at result 2. Result 3 is one past it and too early; result 4 is two past
  // it and brings the wheel, which has been shown less than the skin.
  EXPECT_TRUE(Man().OnLevelReady());
  Decline();
  EXPECT_FALSE(Man().OnLevelReady()) << "the same results again: nothing more";
  Man().AddResultCount();
  EXPECT_FALSE(Man().OnLevelReady()) << "a result, but one after the last attempt";
  Man().AddResultCount();
  EXPECT_TRUE(Man().OnLevelReady());
  EXPECT_EQ(TopOffer(), "wheel");
}

// [SECTION] the level start in the real game scene

namespace {

// Adds to Popups what the real game scene needs: registered components, physics and a source for
// scene templates.
class LevelStart : public Popups {
 public:
  void SetUp() override {
    Popups::SetUp();
    // The static runs the registration once for the whole process, while SetUp runs before each
    // test. The physics system and the scene source are set up again each time.
    static const bool registered = [] {
      engine::RegisterPhysicsComponents();
      RegisterGameplayComponents();
      return true;
    }();
    (void)registered;
    engine::Engine::Get().AddSystem<engine::PhysicsSystem>();
    engine::Engine::Get().scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
  }
  /// Loads the game scene (no key, magnet or chest box drawn) and returns its level view.
  Pomelix::PomelixGameView* LoadLevel() {
    // Numbers left in the queue would be drawn first and shift the three meant for this level.
    engine::Random::ClearQueue();
    engine::Random::QueueInts({99, 99, 99});
    engine::Engine::Get().scenes().LoadScene("Pomelix_GameScene");
    Frames(2);
    Pomelix::PomelixGameView* view = Pomelix::PomelixGameView::Current();
    // A failed expectation inside a helper does not end the calling test, so callers that use the
    // view assert it again.
    EXPECT_NE(view, nullptr);
    return view;
  }
};

}  // namespace

TEST_F(LevelStart, ANewLevelWaitingForItsSwipeShowsItsPopupAfterHalfASecond) {
  Trial(4, kStartMs - 10);
  Pomelix::PomelixGameView* view = LoadLevel();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->gameStep, Pomelix::GameStep::TapToStart);
  // The popup is due half a second after the level appears: 0.3 s is too early, and 0.3 + 0.4 =
  // 0.7 s is past it.
  Seconds(0.3);
  EXPECT_TRUE(Stack().empty()) << "the level shows first";
  Seconds(0.4);
  EXPECT_EQ(TopOffer(), "expiry");
  Dialogs().CloseAll();
  Seconds(2);
  EXPECT_TRUE(Stack().empty()) << "once per level";
}

// Level 1, no result booked and no ended trial: each possible cause is absent, so two seconds pass
// without a dialog.
TEST_F(LevelStart, ANewPlayersFirstLevelWaitsForTheSwipeUndisturbed) {
  LoadLevel();
  Seconds(2);
  EXPECT_TRUE(Stack().empty());
}

TEST_F(LevelStart, TheDailyBonusOpensWhenALevelAboveTwoStarts) {
  Player().level = 3;
  LoadLevel();
  Seconds(0.7);
  EXPECT_EQ(TopOffer(), "daily");
}

TEST_F(LevelStart, NothingOpensOnceThePlayerHasStarted) {
  Player().level = 3;
  Pomelix::PomelixGameView* view = LoadLevel();
  ASSERT_NE(view, nullptr);
  // Level 3 makes the daily bonus due, but the start comes before the half second is over and the
  // popup is dropped.
  view->OnStartClicked();
  Seconds(1);
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(view->gameStep, Pomelix::GameStep::Start);
}

TEST_F(LevelStart, AChestRoomTheResultScreenOfferedIsNotOfferedAgainAtTheNextLevel) {
  Player().level = 4;
  // Rules out the daily bonus, which would come before the chest room and hide what is tested.
  Player().lastClaimDailyBonusDay = Today();
  Player().currentKeyCount = 3;
  // A win booked, the result screen offers the chest room, the player leaves it with the keys.
  Pomelix::GameMan::Instance()->OnGameWin();
  Pomelix::PomelixBoxComponent::CreateAndPop(nullptr);
  Dialogs().CloseAll();
  LoadLevel();
  Seconds(1);
  EXPECT_TRUE(Stack().empty());
  // A loss: the result screen offers no chest room, so the next level does.
  Pomelix::GameMan::Instance()->OnGameEnd(0.5f);
  LoadLevel();
  Seconds(1);
  EXPECT_EQ(TopOffer(), "box");
}
