/*
 * Drives the player record through PlayerMan and checks three sides of it: the values in memory,
 * the JSON text kept in Prefs, and the events, log lines and bridge calls a change sets off. Tests
 * either start from an empty store with InitData or place a record first and have it read. The
 * frozen clock of DataFixture makes times exact, so day and trial limits are tested to the
 * millisecond by advancing it.
 */
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "data/PlayerMan.h"
#include "shell/EventNames.h"
#include "shell/TTEventDispatcher.h"

using namespace Pomelix;
using datatest::DataFixture;

namespace {

// Records what the dispatcher delivers, in order. names gets an entry for each event, diamonds
// only for those carrying a DiamondsUpdate.
class Events : public engine::Component {
 public:
  std::vector<std::string> names;
  std::vector<std::pair<int, int>> diamonds;
  void On(TTEvent& e) {
    names.push_back(e.eventType);
    // dynamic_cast gives null both for another payload type and for an event without data, so such
    // events leave no pair.
    if (auto* d = dynamic_cast<DiamondsUpdate*>(e.data.get())) diamonds.emplace_back(d->diamonds, d->delta);
  }
  void Listen() {
    for (const auto& n : {EventNames::UpdateDiamonds, EventNames::UpdateSkin, EventNames::UpdateItem}) {
      TTEventDispatcher::Instance()->AddEventListener(n, TTListenerSelector::Of(this, &Events::On));
    }
  }
};

class Player : public DataFixture {
 protected:
  // The base goes first because the events object is created in the engine that it starts.
  void SetUp() override {
    DataFixture::SetUp();
    events = engine::SceneObject::Create("events")->AddComponent<Events>();
    events->Listen();
  }
  PlayerMan& P() { return *PlayerMan::Instance(); }
  std::string Stored() { return engine::Prefs::GetString(PlayerMan::PLAYER_KEY, ""); }
  /// A new process whose store holds `stored` as the player record, read as the game does.
  void StartWithStoredRecord(const std::string& stored) {
    // Closing the store drops the record and any backup of an earlier case. The text must be set
    // before InitData, which reads it, and the log is cleared just before so that logLines holds
    // only what the reading wrote. The events listener is not created again, so tests using this
    // must not rely on events.
    engine::Engine::Shutdown();
    engine::Prefs::Close();
    engine::Engine::Create();
    bridge = servicestest::InstallTestBridge();
    engine::Prefs::SetString(PlayerMan::PLAYER_KEY, stored);
    logLines.clear();
    P().InitData();
  }
  Events* events = nullptr;
};

}  // namespace

// InitData alone must leave the store empty, and the first setter then writes the whole record.
// The text is compared in full, so renaming, adding or moving a field fails here. createDt can be
// compared because the clock stands still.
TEST_F(Player, FirstStartWritesNothingUntilTheFirstChangeThenTheExactRecord) {
  P().InitData();
  EXPECT_EQ(P().GetLevel(), 1);
  EXPECT_EQ(P().GetDiamonds(), 0);
  EXPECT_TRUE(P().HasSkin(1));
  EXPECT_EQ(P().GetCurrentSkinId(), 1);
  EXPECT_EQ(Stored(), "");
  P().SetLevel(2);
  const int64_t now = engine::Clock::NowMs();
  EXPECT_EQ(Stored(), "{\"level\":2,\"diamonds\":0,\"rated\":false,\"guided\":false,\"currentSkinId\":1,"
                      "\"interstitialAdCount\":0,\"rewardedAdCount\":0,\"createDt\":" +
                          std::to_string(now) +
                          ",\"skinTimeMap\":{},\"currentKeyCount\":0,\"keyCollectedMap\":{},\"skinMap\":{\"1\":true},"
                          "\"itemMap\":{},\"randomSkinCount\":0,\"skinGuided\":false,\"lastLoginDay\":0,"
                          "\"consecutiveLoginDays\":1,\"lastClaimDailyBonusDay\":0,\"skinPercent\":0.0,\"waitSkinId\":0}");
  P().SetSkinPercent(0.4f);
  // The nearest float to 0.4 is about 0.400000006 as a double, so the value has to be written in
  // its short float form.
  EXPECT_NE(Stored().find("\"skinPercent\":0.4,"), std::string::npos);
  P().AddItem(ItemType::DIAMOND, 2);
  EXPECT_NE(Stored().find("\"itemMap\":{\"DIAMOND\":2}"), std::string::npos);
}

// A readable record keeps its values and gains the missing maps and skin 1. An unreadable one
// starts the player again at level 1, with the original text kept unchanged under BACKUP_KEY and
// an error logged. For 1e39, the largest float is about 3.4e38.
TEST_F(Player, StoredRecordsAreReadRepairedOrKeptAside) {
  struct Case {
    const char* why;
    const char* stored;
    bool readable;
  };
  const Case cases[] = {
      {"missing maps are repaired", R"({"level":5,"diamonds":9})", true},
      {"unknown keys are ignored", R"({"level":5,"diamonds":9,"future":[1,2]})", true},
      {"not JSON", "{level:5", false},
      {"not an object", "[1,2,3]", false},
      {"a field of the wrong kind", R"({"level":"five"})", false},
      {"a map with a bad key", R"({"level":5,"skinMap":{"x":true}})", false},
      // Read as infinity before, written back as null and then read as 0: silently changed.
      {"a percent beyond float range", R"({"level":5,"diamonds":9,"skinPercent":1e39})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    StartWithStoredRecord(c.stored);
    if (c.readable) {
      EXPECT_EQ(P().GetLevel(), 5);
      EXPECT_EQ(P().GetDiamonds(), 9);
      EXPECT_TRUE(P().HasSkin(1));
      EXPECT_TRUE(P().player.keyCollectedMap.has_value());
      EXPECT_TRUE(P().player.skinTimeMap.has_value());
      // The store must still hold the old text, since reading is not a change.
      EXPECT_EQ(engine::Prefs::GetString(PlayerMan::PLAYER_KEY, ""), c.stored);  // repair is not written by itself
    } else {
      EXPECT_EQ(P().GetLevel(), 1);
      EXPECT_EQ(engine::Prefs::GetString(PlayerMan::BACKUP_KEY, ""), c.stored);
      ASSERT_FALSE(logLines.empty());
      // rfind with position 0 only tests for a prefix, so the rest of the message may vary.
      EXPECT_EQ(logLines.back().rfind("E player record unreadable", 0), 0u) << logLines.back();
    }
  }
}

TEST_F(Player, WholeNumbersAreReadWhateverTheirFormAndOnlyNonIntegersAreRefused) {
  // A whole record read back: each row puts one value into one integer field of it.
  struct Case {
    const char* why;
    std::string fields;  // JSON members added to {"level":5, ...}
    bool readable;
    // A row that does not name diamonds expects 0, the value of a field absent from the record.
    int diamonds = 0;     // when readable
    int64_t createDt = 0;  // when readable and not 0
    int items = 0;        // DIAMOND count when readable
  };
  // The form of a number does not matter, only its value: 300.0 and 3e2 both read as 300, and
  // 2147483647.0 is still the largest int. One bad field refuses the whole record, so
  // "diamonds":300.5 also costs the valid level 5. The lowest int is written as -2147483647 - 1
  // because 2147483648 does not fit an int literal.
  const Case cases[] = {
      {"a whole number written as a float, as other writers store counts", R"("diamonds":300.0)", true, 300},
      {"the same with an exponent", R"("diamonds":3e2)", true, 300},
      {"negative zero is zero", R"("diamonds":-0.0)", true, 0},
      {"the ends of the int range written as floats", R"("diamonds":2147483647.0,"itemMap":{"DIAMOND":-2147483648.0})",
       true, 2147483647, 0, -2147483647 - 1},
      {"a time in ms written as a float", R"("createDt":1.7e12)", true, 0, 1'700'000'000'000},
      {"map values written as floats", R"("skinTimeMap":{"3":5.0},"itemMap":{"DIAMOND":2.0})", true, 0, 0, 2},
      {"a fraction is no count", R"("diamonds":300.5)", false},
      {"one past the int range", R"("diamonds":2147483648)", false},
      {"one past the int range as a float", R"("diamonds":2147483648.0)", false},
      {"far past any integer", R"("diamonds":1e300)", false},
      // Read as int64 it wrapped to -1, which fits an int: the record lost its diamonds quietly.
      {"an unsigned value past int64", R"("diamonds":18446744073709551615)", false},
      // Read with a narrowing get<int>() it became 1.
      {"an item count past the int range", R"("itemMap":{"DIAMOND":4294967297})", false},
      {"a fractional time", R"("createDt":1.5)", false},
      {"a count as text", R"("diamonds":"300")", false},
      {"a count as true", R"("diamonds":true)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string stored = R"({"level":5,)" + c.fields + "}";
    StartWithStoredRecord(stored);
    if (c.readable) {
      EXPECT_EQ(P().GetLevel(), 5);
      EXPECT_EQ(P().GetDiamonds(), c.diamonds);
      // 0 means the row says nothing about the time, so it is not compared.
      if (c.createDt != 0) {
        EXPECT_EQ(P().player.createDt, c.createDt);
      }
      EXPECT_EQ(P().GetItemCount(ItemType::DIAMOND), c.items);
      // Each row starts with a new store, so a backup left by a refused row cannot show up here.
      EXPECT_FALSE(engine::Prefs::HasKey(PlayerMan::BACKUP_KEY));
      EXPECT_TRUE(logLines.empty()) << logLines.front();
    } else {
      EXPECT_EQ(P().GetLevel(), 1);
      EXPECT_EQ(engine::Prefs::GetString(PlayerMan::BACKUP_KEY, ""), stored);
      ASSERT_FALSE(logLines.empty());
      EXPECT_EQ(logLines.back().rfind("E player record unreadable", 0), 0u) << logLines.back();
    }
  }
}

// SetLevel only raises, so 3 after 5 is ignored, while ForceSetLevel also lowers. The diamonds run
// 0, 600, 100, 105.
TEST_F(Player, LevelsDiamondsAndTheirEvents) {
  P().InitData();
  P().ForceSetLevel(5);
  P().SetLevel(3);
  EXPECT_EQ(P().GetLevel(), 5);
  P().ForceSetLevel(3);
  EXPECT_EQ(P().GetLevel(), 3);

  logLines.clear();
  P().AddDiamonds(0, "", "", 0, true);
  EXPECT_TRUE(logLines.empty());
  EXPECT_EQ(bridge->CallsTo("vibrateShort").size(), 0u);
  P().AddDiamonds(600, "pass", "none", 0, true);
  EXPECT_EQ(bridge->CallsTo("vibrateShort").size(), 1u);
  P().AddDiamonds(-500, "random_skin", "skin", 1, true);
  EXPECT_EQ(bridge->CallsTo("vibrateShort").size(), 1u);  // spending plays nothing
  P().AddDiamonds(5, "", "", 0, false);
  // The empty reason leaves nothing after the colon. The error does not stop the change: the 5
  // diamonds are still added.
  EXPECT_TRUE(Logged("E error addDiamonds unknown reason:"));
  EXPECT_EQ(P().GetDiamonds(), 105);
  // Each pair is the new total and the change. Adding 0 still sends {0, 0}, although it logs
  // nothing and does not vibrate.
  EXPECT_EQ(events->diamonds, (std::vector<std::pair<int, int>>{{0, 0}, {600, 600}, {100, -500}, {105, 5}}));
  EXPECT_NE(engine::Prefs::GetString(PlayerMan::PLAYER_KEY, "").find("\"diamonds\":105"), std::string::npos);

  events->names.clear();
  P().SetCurrentSkinId(1);
  // Skin 1 is already the current one, so choosing it again must not send an event.
  EXPECT_TRUE(events->names.empty());
  P().SetCurrentSkinId(2);
  EXPECT_EQ(events->names, std::vector<std::string>{"UpdateSkin"});
  // With none in stock UseItem refuses. With one it succeeds and leaves 0.
  EXPECT_FALSE(P().UseItem(ItemType::DIAMOND));
  P().SetItem(ItemType::DIAMOND, 1);
  EXPECT_TRUE(P().UseItem(ItemType::DIAMOND));
  EXPECT_EQ(P().GetItemCount(ItemType::DIAMOND), 0);
}

// Stored text may hold any int; adding to it overflowed (undefined, in practice a negative count).
TEST_F(Player, CountersReadFromStoredTextStopAtTheEndsOfTheRange) {
  // Every counter starts at an end of its range, so the next step would leave it: 2147483647 plus
  // 10 must stay 2147483647, and one key less than the lowest int must stay there. With the lowest
  // int64 as createDt, the plain difference to now does not fit an int64, yet the register day
  // must come out positive.
  engine::Prefs::SetString(PlayerMan::PLAYER_KEY,
                           R"({"diamonds":2147483647,"currentKeyCount":-2147483648,"interstitialAdCount":2147483647,)"
                           R"("itemMap":{"DIAMOND":2147483647},"createDt":-9223372036854775808})");
  P().InitData();
  P().AddDiamonds(10, "test", "", 0, false);
  EXPECT_EQ(P().GetDiamonds(), 2147483647);
  P().ReduceCurrentKeyCount();
  EXPECT_EQ(P().player.currentKeyCount, -2147483647 - 1);
  P().AddInterstitialAdCount();
  EXPECT_EQ(P().player.interstitialAdCount, 2147483647);
  P().AddItem(ItemType::DIAMOND, 1);
  EXPECT_EQ(P().GetItemCount(ItemType::DIAMOND), 2147483647);
  EXPECT_GT(P().GetRegisterDay(), 0);
}

TEST_F(Player, SkinsTrialsAndKeys) {
  P().InitData();
  P().SetClaimedSkin(3);
  P().SetSkinTime(3);  // at 10:00
  auto trace = bridge->CallsTo("trackEvent");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(std::get<std::string>(trace.back().args[0]), "Pomelix_OwnedSkin");
  // The count is 2 because skin 1 is owned from the start and skin 3 was just claimed.
  EXPECT_EQ(std::get<std::string>(trace.back().args[1]), "{\"count\":\"2\"}");
  // A trial lasts 12 hours, 43,200,000 ms, and its end is exclusive: one millisecond before it
  // still counts, the exact moment does not.
  engine::Clock::Advance(43'200'000 - 1);  // 21:59:59.999
  EXPECT_TRUE(P().IsExperienceSkin(3));
  engine::Clock::Advance(1);  // 22:00:00.000
  EXPECT_FALSE(P().IsExperienceSkin(3));
  // The end of the trial does not take the skin away by itself. HasSkin stays true until
  // ClearExperienceSkin is called.
  EXPECT_TRUE(P().HasSkin(3));
  P().ClearExperienceSkin(3);
  EXPECT_FALSE(P().HasSkin(3));
  EXPECT_EQ(P().GetSkinTime(3), 0);
  EXPECT_EQ(P().player.skinMap->at(3), false);  // stays in the map as not owned

  P().AddKeyCollectedLevel(4);
  EXPECT_TRUE(P().IsKeyColledted(4));
  // The collected level is so far only in memory. It reaches the store with the next change that
  // saves, here AddCurrentKeyCount.
  EXPECT_EQ(engine::Prefs::GetString(PlayerMan::PLAYER_KEY, "").find("\"keyCollectedMap\":{\"4\""), std::string::npos);
  P().AddCurrentKeyCount();
  EXPECT_NE(engine::Prefs::GetString(PlayerMan::PLAYER_KEY, "").find("\"keyCollectedMap\":{\"4\":true}"),
            std::string::npos);
  // One key was added, so the two calls take the count from 1 through 0 to -1.
  P().ReduceCurrentKeyCount();
  P().ReduceCurrentKeyCount();
  EXPECT_EQ(P().player.currentKeyCount, -1);  // no lower bound
}

TEST_F(Player, KeysStopAtTheChestRoomsThreeSlots) {
  P().InitData();
  // The fourth and fifth keys are dropped, not saved up: after one is used the count is 2, and one
  // more brings it back to 3.
  const int expected[] = {1, 2, 3, 3, 3};  // after each of five keys
  for (int n : expected) {
    P().AddCurrentKeyCount();
    EXPECT_EQ(P().player.currentKeyCount, n);
  }
  EXPECT_NE(engine::Prefs::GetString(PlayerMan::PLAYER_KEY, "").find("\"currentKeyCount\":3"), std::string::npos);
  P().ReduceCurrentKeyCount();
  P().AddCurrentKeyCount();
  EXPECT_EQ(P().player.currentKeyCount, 3) << "a used key can be found again";
}

// Register days are spans of 24 hours from createDt, not calendar days. One millisecond short of
// 10:00 on the next date is still day 1, and 10:00 itself starts day 2.
TEST_F(Player, DaysRegisterAndConsecutiveLogins) {
  P().InitData();
  EXPECT_EQ(P().GetRegisterDay(), 1);
  engine::Clock::Advance(86'400'000 - 1);
  EXPECT_EQ(P().GetRegisterDay(), 1);
  engine::Clock::Advance(1);
  EXPECT_EQ(P().GetRegisterDay(), 2);

  EXPECT_EQ(P().CheckConsecutiveLoginDay(true), 2);  // first check: lastLoginDay was 0
  EXPECT_EQ(P().CheckConsecutiveLoginDay(true), 2);  // same day: at most once
  engine::Clock::Advance(86'400'000);
  EXPECT_EQ(P().CheckConsecutiveLoginDay(false), 2);  // not claimed
  // Taken before the clock goes back, so the later checks can refer to this day.
  const int today = P().CurrentDay();
  engine::Clock::Advance(-2 * 86'400'000);
  logLines.clear();
  // Going back two days puts the current day before lastLoginDay. The count stays 2, the error is
  // logged, and lastLoginDay follows the clock back.
  EXPECT_EQ(P().CheckConsecutiveLoginDay(true), 2);
  EXPECT_TRUE(Logged("E consecutive login day error, today is smaller than lastLoginDay, maybe you have adjust the time."));
  EXPECT_EQ(P().player.lastLoginDay, today - 2);
  EXPECT_TRUE(Logged("I player.consecutiveLoginDays:2"));
  P().SetLastClaimDailyBonusDay(today);
  // Setting the claim day raises the count from 2 to 3 without another login check.
  EXPECT_EQ(P().player.consecutiveLoginDays, 3);
}
