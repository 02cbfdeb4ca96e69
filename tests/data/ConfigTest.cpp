/*
 * Checks how the config tables are loaded and looked up, and how a weighted table is drawn from.
 * The Configs tests write JSON tables into the fixture's temporary assets folder, call Reload on
 * the ConfigMan singleton and then query its lists. Resources keeps what it has loaded, so a test
 * that rewrites a table must clear it before the next Reload. The weighted draw needs no tables on
 * disk: it feeds the engine's random queue, which is shared state, and empties it afterwards.
 */
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/core/Random.h"

using namespace Pomelix;
using datatest::DataFixture;

namespace {

// Adds the table files to the data fixture; nothing is loaded until a test calls Reload.
class Configs : public DataFixture {
 protected:
  // Writes the full set of five tables, so that a Reload can succeed; only the levels vary between
  // tests.
  void WriteTables(const std::string& levels) {
    Write("Pomelix/Config/LevelConfigs.json", levels);
    // The skins differ in what they leave out: skin 2 has a fourth colour entry, skin 3 only a
    // type and skin 4 nothing but its id. Skin 5 is the one that day 3 of the daily bonus gives.
    Write("Pomelix/Config/SkinConfigs.json",
          R"([{"id":1,"image":"skin_1","type":1,"color":[255,128,0]},{"id":2,"image":"skin_2","type":2,"color":[0,0,255,9]},
              {"id":3,"type":3},{"id":4},{"id":5,"image":"skin_5","type":1,"color":[10,20,30]}])");
    Write("Pomelix/Config/WheelConfigs.json", R"([{"id":1,"type":1,"count":100,"probability":10}])");
    std::string main = "[", repl = "[";
    // Day 3 is the only skin reward, with extra naming skin 5; the other days give 50 of type 1.
    // The replacements have ids 11 to 17 and counts 100 to 700, so day 3 would become id 13 with
    // count 300.
    for (int d = 1; d <= 7; ++d) {
      main += std::string(d > 1 ? "," : "") + (d == 3 ? R"({"id":3,"type":2,"count":1,"extra":5})"
                                                      : "{\"id\":" + std::to_string(d) + ",\"type\":1,\"count\":50}");
      repl += std::string(d > 1 ? "," : "") + "{\"id\":" + std::to_string(10 + d) + ",\"type\":1,\"count\":" +
              std::to_string(100 * d) + "}";
    }
    Write("Pomelix/Config/DailyBonusConfigs.json", main + "]");
    Write("Pomelix/Config/DailyBonus2Configs.json", repl + "]");
  }
  ConfigMan& C() { return *ConfigMan::Instance(); }
};

// Builds records that hold only an id, in the order given: {3, 1, 2} becomes
// [{"id":3},{"id":1},{"id":2}]. A size above 1 means a record already follows the bracket, so a
// comma is due.
std::string Levels(std::initializer_list<int> ids) {
  std::string s = "[";
  for (int id : ids) s += (s.size() > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(id) + "}";
  return s + "]";
}

}  // namespace

// A level number is a position counted from 1, not an id. Numbers past the end give the last
// record and 0 gives null. With the ids 3, 1, 2 level 1 has id 3, and GetMaxLevel is 2, the id of
// the last record rather than the highest.
TEST_F(Configs, LevelLookupByPositionAndTheLastLevel) {
  std::string thirty = "[";
  for (int i = 1; i <= 30; ++i) thirty += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) + "}";
  WriteTables(thirty + "]");
  ASSERT_TRUE(C().Reload());
  EXPECT_EQ(C().GetLevelConfig(30)->id, 30);
  EXPECT_EQ(C().GetLevelConfig(31)->id, 30);
  EXPECT_EQ(C().GetLevelConfig(500)->id, 30);
  EXPECT_EQ(C().GetMaxLevel(), 30);
  EXPECT_EQ(C().GetLevelConfig(0), nullptr);

  // Without this the second Reload could be served the thirty levels already loaded.
  engine::Resources::Clear();
  WriteTables(Levels({3, 1, 2}));
  ASSERT_TRUE(C().Reload());
  EXPECT_EQ(C().GetLevelConfig(1)->id, 3);
  EXPECT_EQ(C().GetLevelConfig(2)->id, 1);
  EXPECT_EQ(C().GetMaxLevel(), 2);
}

// Colour bytes are divided by 255 and alpha is 1 whatever the list holds. Unlike a level past the
// end, an unknown skin id gives null.
TEST_F(Configs, SkinRecordsAndColours) {
  WriteTables(Levels({1}));
  ASSERT_TRUE(C().Reload());
  ASSERT_EQ(C().skinConfigs.size(), 5u);
  EXPECT_EQ(C().GetSkinConfig(2)->type, SkinRewardType::Reward);
  const engine::Color c = C().GetSkinConfig(1)->GetColor();
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(c.a, 1.0f);
  EXPECT_FLOAT_EQ(C().GetSkinConfig(2)->GetColor().a, 1.0f);  // extra entries ignored
  EXPECT_EQ(C().GetSkinConfig(6), nullptr);
  EXPECT_EQ(C().GetSkinConfig(4)->image, "");  // missing keys keep zero values
}

// Two good levels are loaded first, so each failure can show that the old list survives. The error
// must name the file or the record at fault.
TEST_F(Configs, BrokenTablesFailWithTheirFileNameAndKeepTheOldList) {
  WriteTables(Levels({1, 2}));
  ASSERT_TRUE(C().Reload());
  struct Case {
    const char* why;
    const char* text;
    const char* expect;
  } cases[] = {
      {"not JSON", "[{", "Pomelix/Config/LevelConfigs: not a JSON array of records"},
      {"an object", R"({"id":1})", "not a JSON array of records"},
      {"a record of the wrong kind", R"([1])", "record 0 is not an object"},
      {"a field of the wrong kind", R"([{"id":"one"}])", "record 0: field id: expected an integer"},
      {"no level at all: there is no level 1 to start on", "[]", "Pomelix/Config/LevelConfigs: no records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    engine::Resources::Clear();
    Write("Pomelix/Config/LevelConfigs.json", c.text);
    std::string error;
    EXPECT_FALSE(C().Reload(&error));
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    EXPECT_EQ(C().levelConfigs.size(), 2u);
  }
  // A missing file is a different failure from an unreadable one and has its own message.
  std::filesystem::remove(assets / "Pomelix/Config/LevelConfigs.json");
  engine::Resources::Clear();
  std::string error;
  EXPECT_FALSE(C().Reload(&error));
  EXPECT_NE(error.find("resource not found: Pomelix/Config/LevelConfigs"), std::string::npos) << error;
}

// Day 3 is swapped only once its skin is owned, and a second ReplaceConfig changes nothing. Index
// 2 is day 3.
TEST_F(Configs, DailyBonusReplacementForOwnedSkins) {
  WriteTables(Levels({1}));
  ASSERT_TRUE(C().Reload());
  PlayerMan::Instance()->InitData();
  C().ReplaceConfig();
  EXPECT_EQ(C().dailyBonusList[2]->type, ItemType::SKIN);  // skin 5 not owned: unchanged
  PlayerMan::Instance()->SetClaimedSkin(5);
  C().ReplaceConfig();
  EXPECT_EQ(C().dailyBonusList[2], C().dailyBonus2List[2]);  // shared, not copied
  EXPECT_EQ(C().dailyBonusList[1]->count, 50);
  auto before = C().dailyBonusList;
  C().ReplaceConfig();
  EXPECT_EQ(C().dailyBonusList, before);
}

// A draw picks the first row whose running sum exceeds it: the first weight is 5, so 0 to 4 stay
// in row one and 5 moves to row two. The weights add up to 98, so 98 and 99 match no row and fall
// back to the first.
TEST(WeightedDraw, WalksRowsByRunningSumAndFallsBackToTheFirstRow) {
  struct Row {
    const char* why;
    std::span<const PossibilityRow> table;
    int draw;
    int min, max;
  } rows[] = {
      {"97 is inside the last row (sum 98)", Constant::MultiClaimPossibility, 97, 10, 10},
      {"98 is past the total: first row", Constant::MultiClaimPossibility, 98, 5, 5},
      {"99 too", Constant::MultiClaimPossibility, 99, 5, 5},
      {"0 is the first row", Constant::MultiClaimPossibility, 0, 5, 5},
      {"5 starts the second row", Constant::MultiClaimPossibility, 5, 6, 6},
      {"diamonds: 4 is the first range", Constant::MultiDiamondsPossibility, 4, 100, 150},
      {"diamonds: 5 is the second range", Constant::MultiDiamondsPossibility, 5, 150, 200},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    for (int i = 0; i < 20; ++i) {
      // The queued number fixes the row. A row with a range may still give different values inside
      // it, hence the bounds and the 20 rounds.
      engine::Random::QueueInts({r.draw});
      const int v = GetRandomCfg(r.table);
      EXPECT_GE(v, r.min);
      EXPECT_LE(v, r.max);
    }
  }
  // The queue outlives the test, so a number left in it would reach a later one.
  engine::Random::ClearQueue();
}
