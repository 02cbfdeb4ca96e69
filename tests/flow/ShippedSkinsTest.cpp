// The shipped skin table and the tables that hand skins out: at every stage of a player's
// collection, the store, the chest room, the wheel and trial offers and the daily bonus still
// have a skin to give, and the new skins are among what they give.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/resources/Resources.h"
#include "flow/GameMan.h"
#include "flow/PopupMan.h"
#include "shell/AppConstant.h"
#include "tests/support/GameTestSupport.h"

using Pomelix::ConfigMan;
using Pomelix::GameMan;
using Pomelix::PlayerMan;
using Pomelix::SkinConfig;

namespace {

class ShippedSkins : public servicestest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    engine::Resources::Clear();
    engine::Resources::SetRoot(POMELIX_ASSETS_DIR);
    AppConstant::GamePrefix = "Pomelix/";
    AppConstant::ScenePrefix = "Pomelix_";
    ASSERT_TRUE(ConfigMan::Instance()->Reload());
    PlayerMan::Instance()->InitData();
  }
  void TearDown() override {
    GameFixture::TearDown();
    engine::Resources::Clear();
  }
  static const std::vector<std::shared_ptr<SkinConfig>>& Skins() { return ConfigMan::Instance()->skinConfigs; }
  static void Own(const std::set<int>& ids) {
    for (int id : ids) PlayerMan::Instance()->SetClaimedSkin(id);
  }
  static std::set<int> Range(int from, int to) {
    std::set<int> out;
    for (int i = from; i <= to; ++i) out.insert(i);
    return out;
  }
  // The skins the daily bonus gives now, after it replaced the owned ones as it does when it opens.
  static std::set<int> DailySkins() {
    ConfigMan::Instance()->ReplaceConfig();
    std::set<int> out;
    for (const auto& day : ConfigMan::Instance()->dailyBonusList) {
      if (day && day->type == Pomelix::ItemType::SKIN) out.insert(day->extra);
    }
    return out;
  }
};

TEST_F(ShippedSkins, TwentyFourSkinsOnThreeStorePagesWithEveryWayOfBeingOffered) {
  ASSERT_EQ(Skins().size(), 24u);
  EXPECT_EQ((Skins().size() + 8) / 9, 3u) << "three pages of nine in the store";
  // The last page, the new skins, holds skins of each kind: bought, won by video, rewards.
  std::set<Pomelix::SkinRewardType> kinds;
  for (size_t i = 18; i < Skins().size(); ++i) kinds.insert(Skins()[i]->type);
  EXPECT_EQ(kinds.size(), 3u);
}

struct Stage {
  const char* why;
  std::set<int> owned;
};

class EveryStage : public ShippedSkins, public ::testing::WithParamInterface<Stage> {};

TEST_P(EveryStage, HasASkinToGiveEverywhere) {
  Own(GetParam().owned);
  GameMan* man = GameMan::Instance();
  // The store: a page with a locked skin.
  bool storeHasOne = false;
  for (size_t page = 0; page * 9 < Skins().size(); ++page) {
    std::vector<std::shared_ptr<SkinConfig>> cells(Skins().begin() + page * 9,
                                                   Skins().begin() + std::min(Skins().size(), page * 9 + 9));
    storeHasOne |= !man->IsSkinAllUnlocked(cells);
  }
  EXPECT_TRUE(storeHasOne) << "the store";
  // The chest room's headline prize is a skin, not 500 diamonds.
  const auto boxes = man->GetBoxRewards();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0]->type, Pomelix::ItemType::SKIN) << "the chest room";
  // The wheel's skin segment and the trial offers draw from the same pick.
  EXPECT_NE(Pomelix::PopupMan::Instance()->GetRandomSkinConfig(), nullptr) << "the wheel and the trial offers";
  // The daily bonus still has a day whose skin is not owned.
  bool dailyHasOne = false;
  for (int id : DailySkins()) dailyHasOne |= !PlayerMan::Instance()->HasSkin(id);
  EXPECT_TRUE(dailyHasOne) << "the daily bonus";
}

INSTANTIATE_TEST_SUITE_P(
    Stages, EveryStage,
    ::testing::Values(Stage{"a new player", {1}},
                      Stage{"the first page owned", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      Stage{"the first two pages owned",
                            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
                      Stage{"all but a skin of each kind on the last page",
                            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 23, 24}}));

TEST_F(ShippedSkins, TheNewSkinsAreAmongWhatIsGiven) {
  // The daily bonus gives a skin of each store page.
  std::set<size_t> pages;
  for (int id : DailySkins()) pages.insert(static_cast<size_t>(id - 1) / 9);
  EXPECT_EQ(pages, (std::set<size_t>{0, 1, 2}));
  // With the first two pages owned, the chest room, the wheel and the offers can only give new ones.
  Own(Range(1, 18));
  for (int draw = 0; draw < 20; ++draw) {
    const auto top = GameMan::Instance()->GetBoxRewards()[0];
    ASSERT_TRUE(top->skinConfig);
    EXPECT_GT(top->skinConfig->id, 18);
    const auto offer = Pomelix::PopupMan::Instance()->GetRandomSkinConfig();
    ASSERT_TRUE(offer);
    EXPECT_GT(offer->id, 18);
    EXPECT_NE(offer->type, Pomelix::SkinRewardType::Reward) << "the wheel and the offers never give reward skins";
  }
}

}  // namespace
