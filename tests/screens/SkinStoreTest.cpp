/*
 * Opens the skin store dialog as a player would and checks its page layout, price, bottom buttons,
 * random unlock and free diamonds video. A test first writes skins, diamonds or the unlock count
 * into the shared ConfigMan and PlayerMan records and then opens the dialog, which takes its pages
 * and buttons from them. Results are read from the store component on top of the dialog stack,
 * from objects found by path, and from the player record.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/RectTransform.h"
#include "flow/StoreMan.h"
#include "screens/GetItemComponent.h"
#include "screens/PomelixSkinItemComponent.h"
#include "screens/PomelixSkinPageComponent.h"
#include "screens/PomelixStoreComponent.h"
#include "tests/screens/ScreensFixture.h"

using Pomelix::PomelixSkinPageComponent;
using Pomelix::PomelixStoreComponent;
using Pomelix::StoreBottomState;
using screenstest::ScreensFixture;

namespace {

constexpr const char* kStore = "Canvas/SkinView";

// Page and cell numbers in these helpers start at 0 while skin ids start at 1, nine skins to a
// page: page 2, cell 0 holds skin 2 * 9 + 0 + 1 = 19.
class SkinStore : public ScreensFixture {
 public:
  /// A skin table of n skins, ids 1..n.
  void UseSkinTable(int n) {
    auto& skins = Pomelix::ConfigMan::Instance()->skinConfigs;
    skins.clear();
    for (int id = 1; id <= n; ++id) {
      auto s = std::make_shared<Pomelix::SkinConfig>();
      s->id = id;
      s->image = "skin_" + std::to_string(id);
      s->color = {200, 100, 50};
      skins.push_back(s);
    }
  }
  // Marks ids first to last, both included, as owned. It takes nothing away, so skins owned
  // earlier stay owned.
  void Own(int first, int last) {
    for (int id = first; id <= last; ++id) Pomelix::PlayerMan::Instance()->player.skinMap->insert_or_assign(id, true);
  }
  PomelixStoreComponent* Open() {
    PomelixStoreComponent::CreateAndPop();
    Frames(1);  // first active: listeners, buttons, the current skin
    return Top<PomelixStoreComponent>();
  }
  PomelixSkinPageComponent* Page(PomelixStoreComponent* store, int i) {
    return store->skinPageViews.at(static_cast<size_t>(i))->GetComponent<PomelixSkinPageComponent>();
  }
  std::string CellPath(int page, int cell) {
    return std::string(kStore) + "/Panel/Pages/Content/Page" + std::to_string(page) + "/Cells/Cell" + std::to_string(cell);
  }
  // True when the cell's Select object and its parents are active. A path that finds nothing also
  // gives false, so false alone does not prove that the cell exists.
  bool Framed(int page, int cell) { return ActiveAt(CellPath(page, cell) + "/Select"); }
};

}  // namespace

// Nine cells fill a page, so 20 skins split into 9 + 9 + 2. Cell k sits at x = (k % 3 - 1) * 200
// and y = (1 - k / 3) * 200 in whole-number division: k = 5 is column 2, row 1, hence (200, 0).
TEST_F(SkinStore, TwentySkinsMakeThreePagesSevenHundredApartTheLastWithTwoCells) {
  UseSkinTable(20);
  PomelixStoreComponent* store = Open();
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->skinPageViews.size(), 3u);
  const float expectedX[] = {-700, 0, 700};
  const size_t expectedCells[] = {9, 9, 2};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("page " + std::to_string(i));
    EXPECT_FLOAT_EQ(engine::RectTransform::Of(*store->skinPageViews[i].get())->anchoredPosition().x, expectedX[i]);
    EXPECT_EQ(Page(store, i)->cells.size(), expectedCells[i]);
  }
  auto cellAt = [&](int page, int k) {
    return engine::RectTransform::Of(*Page(store, page)->cells.at(static_cast<size_t>(k)).get())->anchoredPosition();
  };
  EXPECT_EQ(cellAt(0, 0), glm::vec2(-200, 200)) << "row by row from the top left";
  EXPECT_EQ(cellAt(0, 5), glm::vec2(200, 0));
  EXPECT_EQ(cellAt(0, 8), glm::vec2(200, -200));
  EXPECT_EQ(cellAt(2, 0), glm::vec2(-200, 200));
  EXPECT_EQ(cellAt(2, 1), glm::vec2(0, 200));
  EXPECT_EQ(Page(store, 2)->skinConfigs.front()->id, 19);
  // The paged view's page i rests where its centre lines up with the view's.
  auto* view = store->pageView.get();
  view->SetPage(2, false);
  // No frame runs between SetPage and reading the positions, so the layout is brought up to date
  // by hand.
  Ui().UpdateLayout();
  const glm::vec2 pageCentre = engine::RectTransform::Of(*store->skinPageViews[2].get())->screenCenter();
  const glm::vec2 viewCentre = engine::RectTransform::Of(view->sceneObject())->screenCenter();
  EXPECT_NEAR(pageCentre.x, viewCentre.x, 0.5f);
}

// The price is 500 * (unlocks + 1), cut off at 5000: 4 unlocks give 2500, 9 give exactly 5000, and
// 25 would give 13000 but stay at 5000.
TEST_F(SkinStore, ThePriceGrowsByFiveHundredPerRandomUnlockUpToFiveThousand) {
  struct Row {
    int unlocks, price;
    const char* why;
  };
  const Row rows[] = {{0, 500, "the first unlock"}, {1, 1000, "the second"}, {4, 2500, "the fifth"},
                      {8, 4500, "the ninth"},       {9, 5000, "the tenth reaches the cap"}, {25, 5000, "it stays capped"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Player().randomSkinCount = row.unlocks;
    EXPECT_EQ(Pomelix::StoreMan::Instance()->GetRandomCostDiamonds(), row.price);
    Open();
    EXPECT_EQ(TextAt(std::string(kStore) + "/Panel/Bottom/RandomUnlock/BtnRandom/Normal/Price"), std::to_string(row.price));
    Dialogs().CloseAll();
  }
}

// The first row has 1000 diamonds for a price of 1000, so an exact match is enough. The third owns
// skins 1 to 9, the whole first page, and is blocked although later skins are locked, because the
// state looks at the page on screen. With every skin owned, the diamonds no longer matter.
TEST_F(SkinStore, BottomButtonsFollowPriceDiamondsAndLockedSkins) {
  struct Row {
    const char* why;
    int diamonds, unlocks, ownedUpTo;  // skins 1..ownedUpTo owned; 0: every skin of the shipped table
    StoreBottomState state;
  };
  const Row rows[] = {
      {"enough for the price and a locked skin on the page", 1000, 1, 1, StoreBottomState::Ready},
      {"600 against a price of 1000", 600, 1, 1, StoreBottomState::Blocked},
      {"rich, but the page on screen is all owned", 99999, 0, 9, StoreBottomState::Blocked},
      {"every skin owned, poor", 0, 0, 0, StoreBottomState::AllOwned},
      {"every skin owned, rich", 99999, 0, 0, StoreBottomState::AllOwned},
  };
  const int skins = static_cast<int>(Pomelix::ConfigMan::Instance()->skinConfigs.size());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Player().diamonds = row.diamonds;
    Player().randomSkinCount = row.unlocks;
    Own(1, row.ownedUpTo > 0 ? row.ownedUpTo : skins);
    PomelixStoreComponent* store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->BottomState(), row.state);
    const bool ready = row.state == StoreBottomState::Ready;
    EXPECT_EQ(store->btnRandomUnlock->interactable, ready);
    EXPECT_EQ(store->randomSequence.IsActive(), ready) << "the unlock pulses only when usable";
    EXPECT_EQ(store->freeDiamondSequence.IsActive(), !ready) << "otherwise the video button pulses";
    EXPECT_TRUE(store->ndFreeDiamonds->activeSelf());
    EXPECT_EQ(store->ndRandomUnlockNormal->activeSelf(), row.state != StoreBottomState::AllOwned);
    EXPECT_EQ(store->ndRandomUnlockAllUnlocked->activeSelf(), row.state == StoreBottomState::AllOwned);
    EXPECT_EQ(TextAt(std::string(kStore) + "/Panel/Bottom/FreeDiamonds/BtnVideo/Amount"), "500");
    Dialogs().CloseAll();
    // Own never removes a skin, so the map is cut back to skin 1; otherwise the next row would
    // inherit this row's skins.
    Player().skinMap = std::map<int, bool>{{1, true}};
  }
}

// Skins 1 to 9 fill page 0, so the first locked skin, 10, is on page 1. No frame runs after
// SetPage: the page index, button state and indicators must have changed by the time it returns.
TEST_F(SkinStore, SwipingToAPageWithALockedSkinMakesTheUnlockReady) {
  Player().diamonds = 5000;
  Own(1, 9);
  PomelixStoreComponent* store = Open();
  EXPECT_EQ(store->BottomState(), StoreBottomState::Blocked);
  store->pageView->SetPage(1, true);
  EXPECT_EQ(store->currentPageIndex, 1);
  EXPECT_EQ(store->BottomState(), StoreBottomState::Ready);
  EXPECT_TRUE(store->btnRandomUnlock->interactable);
  EXPECT_FALSE(store->indicators[0]->activeSelf());
  EXPECT_TRUE(store->indicators[1]->activeSelf());
}

TEST_F(SkinStore, ARandomUnlockOnASingleLockedSkinHopsThreeSecondsOnItAndUnlocksIt) {
  Player().diamonds = 2000;
  Own(1, 9);
  // An entry set to false counts as locked. This leaves skin 4, at cell 3, as the only candidate
  // on the page.
  Player().skinMap->insert_or_assign(4, false);
  PomelixStoreComponent* store = Open();
  ASSERT_EQ(store->BottomState(), StoreBottomState::Ready);
  const uint64_t start = engine::Time::frameCount();
  Click(std::string(kStore) + "/Panel/Bottom/RandomUnlock/BtnRandom");
  EXPECT_TRUE(store->IsAnimating());
  EXPECT_FALSE(store->pageView->horizontal);
  EXPECT_FALSE(store->btnBack->interactable);
  EXPECT_FALSE(store->btnWatchAds->interactable);
  bool otherCellFramed = false;
  ASSERT_TRUE(RunUntil([&] {
    // The condition is polled before each frame, so it also watches the whole hop. That includes
    // cell 0, where the worn skin 1 was framed: its frame must be gone once the hopping starts.
    for (int k = 0; k < 9; ++k) otherCellFramed |= k != 3 && Framed(0, k);
    return Pomelix::PlayerMan::Instance()->HasSkin(4);
  }, 5));
  const uint64_t took = engine::Time::frameCount() - start;
  EXPECT_NEAR(static_cast<double>(took), 180.0, 3.0) << "30 hops of 0.1 s";
  EXPECT_FALSE(otherCellFramed) << "only the locked cell is hopped on";
  EXPECT_NEAR(Page(store, 0)->totalAnimTime, 3.1f, 1e-3f);
  EXPECT_EQ(Player().diamonds, 1500) << "the first unlock costs 500";
  EXPECT_EQ(Player().currentSkinId, 4) << "worn at once";
  EXPECT_EQ(Player().randomSkinCount, 1);
  EXPECT_TRUE(Framed(0, 3));
  EXPECT_TRUE(store->pageView->horizontal);
  EXPECT_EQ(TextAt(std::string(kStore) + "/Panel/Bottom/RandomUnlock/BtnRandom/Normal/Price"), "1000");
  Seconds(0.25);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"SkinView", "GetItemView"}));
  EXPECT_EQ(TextAt("Canvas/GetItemView/Count"), "+1");
}

TEST_F(SkinStore, TwoUnlocksInARowCostFiveHundredThenAThousand) {
  Player().diamonds = 2000;
  Open();
  for (int expected : {1500, 500}) {
    Click(std::string(kStore) + "/Panel/Bottom/RandomUnlock/BtnRandom");
    // Long enough for the 3 s of hopping and for the reward dialog to open. That dialog is closed
    // below so that the next click can reach the unlock button.
    Seconds(3.5);
    EXPECT_EQ(Player().diamonds, expected);
    if (Top<GetItemComponent>()) Click("Canvas/GetItemView/BtnOk");
  }
  EXPECT_EQ(Player().randomSkinCount, 2);
}

TEST_F(SkinStore, TappingAnOwnedCellWearsItAndALockedCellDoesNothing) {
  Own(1, 3);
  Open();
  EXPECT_TRUE(Framed(0, 0)) << "skin 1 is worn";
  // Click fails the test when a button cannot be pressed, so a locked cell has to accept the press
  // and then ignore it.
  Click(CellPath(0, 5));  // skin 6, locked
  EXPECT_EQ(Player().currentSkinId, 1);
  EXPECT_TRUE(Framed(0, 0));
  Click(CellPath(0, 2));  // skin 3, owned
  EXPECT_EQ(Player().currentSkinId, 3);
  EXPECT_TRUE(Framed(0, 2));
  EXPECT_FALSE(Framed(0, 0)) << "the frame moved at once";
}

TEST_F(SkinStore, TheFreeDiamondsVideoPaysFiveHundredThroughTheItemDialogAndReadiesTheUnlock) {
  UseSdk(engine::StandInAdMode::Ready);
  Player().diamonds = 600;
  Player().randomSkinCount = 1;  // price 1000
  PomelixStoreComponent* store = Open();
  ASSERT_EQ(store->BottomState(), StoreBottomState::Blocked);
  Click(std::string(kStore) + "/Panel/Bottom/FreeDiamonds/BtnVideo");
  ASSERT_TRUE(RunUntil([&] { return Top<GetItemComponent>() != nullptr; }));
  EXPECT_EQ(TextAt("Canvas/GetItemView/Count"), "+500");
  EXPECT_EQ(Player().diamonds, 600) << "paid when the dialog closes";
  Click("Canvas/GetItemView/BtnOk");
  EXPECT_EQ(Player().diamonds, 1100);
  EXPECT_EQ(LinesStarting("I StoreMan pays 500 diamonds: reward_video_skin_store").size(), 1u);
  // 600 + 500 = 1100 covers the price of 1000, and the open store has to notice this without being
  // reopened.
  EXPECT_EQ(store->BottomState(), StoreBottomState::Ready);
}
