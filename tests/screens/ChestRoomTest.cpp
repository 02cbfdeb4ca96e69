/*
 * Opens the chest room as a real dialog and checks its rewards, its use of keys, the refill by
 * video and the way it ends. A test sets the key count, clicks chests by scene path and then reads
 * the outcome from the room's components, the player data and the active state of scene objects.
 * Random draws are scripted where the chosen reward matters. The end callback is counted in the
 * fixture, so it can still be checked after the room has closed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "flow/GameMan.h"
#include "screens/PomelixBoxComponent.h"
#include "screens/PomelixBoxItemComponent.h"
#include "tests/screens/ScreensFixture.h"

using Pomelix::GameMan;
using Pomelix::ItemType;
using Pomelix::PomelixBoxComponent;
using Pomelix::PomelixBoxItemComponent;
using screenstest::ScreensFixture;

namespace {

class ChestRoom : public ScreensFixture {
 public:
  // The key count is set before the room is created, so the room is built with it. A later call to
  // SetCurrentKeyCount would leave open whether the key icons follow.
  PomelixBoxComponent* Open(int keys) {
    Pomelix::PlayerMan::Instance()->SetCurrentKeyCount(keys);
    PomelixBoxComponent::CreateAndPop([this] { ++endActions; });
    Frames(1);  // first active: it hears "OpenKeyBox" from now on
    return Top<PomelixBoxComponent>();
  }
  std::string ChestPath(int k) { return "Canvas/ChestRoom/Panel/Chests/Chest" + std::to_string(k); }
  PomelixBoxItemComponent* Chest(int k) {
    engine::SceneObject* o = engine::Engine::Get().scenes().FindObject(ChestPath(k));
    // Null means there is no such object, as when no room is open. The tests use the result
    // unchecked, so k has to be 0 to 8 with a room on screen.
    return o ? o->GetComponent<PomelixBoxItemComponent>() : nullptr;
  }
  int KeyIconsShown() {
    int n = 0;
    // An active icon adds 1 and an inactive one 0. There are three slots, so the result stops at 3
    // even in a room opened with nine keys.
    for (int s = 0; s < 3; ++s) n += ActiveAt("Canvas/ChestRoom/Panel/Keys/Slot" + std::to_string(s) + "/Key");
    return n;
  }
  int endActions = 0;
};

}  // namespace

TEST_F(ChestRoom, ANewRoomHasOneTopRewardTwoBigAndSixSmallDiamondRewards) {
  PomelixBoxComponent* room = Open(3);
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->configs.size(), 9u);
  EXPECT_EQ(room->superConfig, room->configs.front());
  EXPECT_EQ(room->configs.front()->type, ItemType::SKIN) << "a new player has skins left to win";
  for (size_t i = 1; i < 9; ++i) {
    EXPECT_EQ(room->configs[i]->type, ItemType::DIAMOND);
    // Both bounds are inclusive. Rewards 1 and 2 are the big ones with 100 to 119 diamonds,
    // rewards 3 to 8 the small ones with 20 to 49.
    const auto [lo, hi] = i < 3 ? std::pair{100, 119} : std::pair{20, 49};
    EXPECT_GE(room->configs[i]->count, lo) << "reward " << i;
    EXPECT_LE(room->configs[i]->count, hi) << "reward " << i;
  }
  EXPECT_EQ(GameMan::Instance()->unlockBoxCount, 0);
  ASSERT_EQ(room->cells.size(), 9u);
  for (int k = 0; k < 9; ++k) {
    EXPECT_FALSE(Chest(k)->opened);
    EXPECT_FALSE(ActiveAt(ChestPath(k) + "/Item")) << "the reward is drawn at opening";
  }
}

TEST_F(ChestRoom, KeysGoThreeTwoOneNoneThenAVideoRefillsToExactlyThree) {
  UseSdk(engine::StandInAdMode::Ready);
  Open(3);
  EXPECT_EQ(KeyIconsShown(), 3);
  for (int k : {0, 1, 2}) {
    Click(ChestPath(k));
    // Chest 0 leaves two icons, chest 1 leaves one and chest 2 leaves none.
    EXPECT_EQ(KeyIconsShown(), 2 - k);
    EXPECT_TRUE(Chest(k)->opened);
  }
  EXPECT_EQ(Player().currentKeyCount, 0);
  EXPECT_FALSE(ActiveAt("Canvas/ChestRoom/Panel/Keys"));
  EXPECT_TRUE(ActiveAt("Canvas/ChestRoom/Panel/WatchAds"));
  Click(ChestPath(3));
  EXPECT_FALSE(Chest(3)->opened) << "no key, no chest";

  Click("Canvas/ChestRoom/Panel/WatchAds/BtnWatch");
  // The keys arrive some frames after the click, so the test runs the game until they do and stops
  // here if they never come.
  ASSERT_TRUE(RunUntil([&] { return Player().currentKeyCount == 3; }));
  EXPECT_EQ(KeyIconsShown(), 3);
  EXPECT_FALSE(ActiveAt("Canvas/ChestRoom/Panel/WatchAds"));

  // A refill sets the keys to three; it does not add three.
  Click(ChestPath(3));
  Click(ChestPath(4));
  EXPECT_EQ(Player().currentKeyCount, 1);
  Seconds(1.2);  // the next video loads a second after the last one
  // The handler is called directly, so the test does not depend on the watch button being visible
  // while a key is left.
  Top<PomelixBoxComponent>()->WatchAdsClicked();
  // Waits for any change from 1, not for 3. Adding three would give 4, which then fails the next
  // check with its value instead of running out of time here.
  ASSERT_TRUE(RunUntil([&] { return Player().currentKeyCount != 1; }));
  EXPECT_EQ(Player().currentKeyCount, 3);
}

TEST_F(ChestRoom, NineChestsShareTheNineRewardsAndTheRoomEndsWithTheAllOpenedGroup) {
  PomelixBoxComponent* room = Open(9);
  // A copy taken before the first chest, so it still holds all nine rewards whatever opening does
  // to the room's own list.
  const std::vector<std::shared_ptr<Pomelix::BoxConfig>> rewards = room->configs;
  const int before = Player().diamonds;
  std::vector<std::shared_ptr<Pomelix::BoxConfig>> found;
  for (int k = 0; k < 9; ++k) {
    Click(ChestPath(k));
    found.push_back(Chest(k)->data);
    EXPECT_EQ(TextAt(ChestPath(k) + "/Item/Count"), "X" + std::to_string(Chest(k)->data->count));
  }
  // The shared pointers are compared, not the contents. Two rewards of 30 diamonds still count as
  // different, so this proves that no reward is handed out twice or left over.
  EXPECT_TRUE(std::is_permutation(found.begin(), found.end(), rewards.begin(), rewards.end()));
  int diamonds = 0;
  for (const auto& r : rewards) diamonds += r->type == ItemType::DIAMOND ? r->count : 0;
  EXPECT_EQ(Player().diamonds - before, diamonds);
  EXPECT_TRUE(Pomelix::PlayerMan::Instance()->HasSkin(rewards.front()->skinConfig->id));
  EXPECT_EQ(GameMan::Instance()->unlockBoxCount, 9);
  EXPECT_TRUE(ActiveAt("Canvas/ChestRoom/Panel/AllCompleted")) << "after the ninth, not the video offer";
  EXPECT_FALSE(ActiveAt("Canvas/ChestRoom/Panel/WatchAds"));
  Click("Canvas/ChestRoom/Panel/AllCompleted/BtnDone");
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(endActions, 1);
}

TEST_F(ChestRoom, TheTopRewardIsHeldBackFromTheFirstChests) {
  struct Row {
    const char* why;
    // A value of 2 makes the clicked chest the third and 6 makes it the seventh.
    int openedBefore;
    std::initializer_list<int> draws;  // the integer draws of this chest's opening
    bool top;
  };
  // Index 0 is the top reward. In {0, 10, 2} the first draw hits it, 10 is below 50 and forces a
  // redraw, and 2 then takes a diamond reward. In {0, 70} the flip keeps the first draw, so no
  // third number is needed.
  const Row rows[] = {
      {"first chests: both draws on it reveal it", 0, {0, 0}, true},
      {"first chests: the redraw takes another", 2, {0, 4}, false},
      {"chests 4 to 6: a coin flip below 50 redraws", 3, {0, 10, 2}, false},
      {"chests 4 to 6: a coin flip of 50 or more keeps it", 5, {0, 70}, true},
      {"from the seventh chest the first draw stands", 6, {0}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Open(3);
    // Only the count is changed. No chest of this room has been opened, so all nine rewards are
    // still there and index 0 still means the top one.
    GameMan::Instance()->unlockBoxCount = row.openedBefore;
    // Queued after Open, so that draws made while the room is being built cannot use these numbers
    // up.
    engine::Random::QueueInts(row.draws);
    Click(ChestPath(0));
    ASSERT_TRUE(Chest(0)->data);
    EXPECT_EQ(Chest(0)->data->type == ItemType::SKIN, row.top);
    if (row.top) {
      EXPECT_FLOAT_EQ(Chest(0)->sprItem->transform().localScale().x, 0.5f) << "a skin is shown at half size";
      EXPECT_EQ(Player().currentSkinId, Chest(0)->data->skinConfig->id) << "worn at once";
    } else {
      EXPECT_FLOAT_EQ(Chest(0)->sprItem->transform().localScale().x, 1.0f);
    }
    // A number left unused would become the first draw of the next row and shift its whole script.
    engine::Random::ClearQueue();
    Dialogs().CloseAll();
  }
}

TEST_F(ChestRoom, TheCloseButtonEndsTheRoomAndKeepsTheKeysLeft) {
  Open(3);
  Click(ChestPath(4));
  Click("Canvas/ChestRoom/Panel/BtnClose");
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(endActions, 1);
  EXPECT_EQ(Player().currentKeyCount, 2);
}
