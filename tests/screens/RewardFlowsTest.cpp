#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "flow/StoreMan.h"
#include "screens/GetItemComponent.h"
#include "screens/LuckySpinComponent.h"
#include "tests/screens/ScreensFixture.h"

using Pomelix::ItemType;
using Pomelix::StoreMan;
using screenstest::ScreensFixture;

namespace {

class RewardFlows : public ScreensFixture {
 public:
  StoreMan& Store() { return *StoreMan::Instance(); }
  std::shared_ptr<Pomelix::SkinConfig> Skin(int id) { return Pomelix::ConfigMan::Instance()->GetSkinConfig(id); }
  // Keeps the names alone, so a test can count how often an event was sent whatever data it
  // carries.
  std::vector<std::string> TrackedNames(engine::StandInSdk& sdk) {
    std::vector<std::string> names;
    for (const auto& e : sdk.AnalyticsEvents()) names.push_back(e.name);
    return names;
  }
};

}  // namespace

TEST_F(RewardFlows, AStoreVideoWithoutCallbackShowsPlusFiveHundredAndPaysItOnClose) {
  engine::StandInSdk& sdk = UseSdk(engine::StandInAdMode::Ready);
  // Without a callback the store pays its own fixed amount, 500 diamonds, through the reward
  // dialog.
  Store().CheckAndShowRewardVideo("skin_store", nullptr);
  ASSERT_TRUE(RunUntil([&] { return Top<GetItemComponent>() != nullptr; }));
  EXPECT_EQ(TextAt("Canvas/GetItemView/Count"), "+500");
  ASSERT_TRUE(Top<GetItemComponent>()->itemImage->sprite);
  EXPECT_EQ(Top<GetItemComponent>()->itemImage->sprite->name, "diamond_2");
  const std::vector<std::string> tracked = TrackedNames(sdk);
  EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "Pomelix_WatchRVSource"), 1);
  EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "WatchRVSource"), 1);
  // The video is booked as soon as it has been watched; the diamonds wait for the dialog to close.
  EXPECT_EQ(Player().rewardedAdCount, 1);
  EXPECT_EQ(Player().diamonds, 0) << "paid when the dialog closes";
  Seconds(0.3);
  Click("Canvas/GetItemView/BtnOk");
  EXPECT_EQ(Player().diamonds, 500);
  EXPECT_EQ(LinesStarting("I StoreMan pays 500 diamonds: reward_video_skin_store").size(), 1u);
  EXPECT_TRUE(Stack().empty());
}

TEST_F(RewardFlows, RepeatedOrUnaskedVideoMessagesPayNothingMoreThanOneVideo) {
  using Message = std::pair<std::string, std::string>;
  const Message begin{"onShowVideoAdBegin", ""};
  const Message watched{"onVideoAdFinished", R"({"isSkipped":false})"};
  const Message skipped{"onVideoAdFinished", R"({"isSkipped":true})"};
  const Message end{"onShowVideoAdEnd", ""};
  auto repeat = [](std::vector<Message> part, int times) {
    std::vector<Message> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  auto concat = [](std::vector<Message> a, const std::vector<Message>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Row {
    const char* why;
    const char* purpose;       // the video asked for first; nullptr: none
    bool withCallback;         // the request gives a result callback
    std::vector<Message> messages;
    int paid;                  // videos booked as paid out
    int rewardDialogs;         // "+500" dialogs stacked
    std::vector<bool> results; // what the callback heard
  };
  // The first end after a watched video settles it and later ends find nothing showing. With
  // begin, watched and four ends, one end pays and three are ignored. With a callback, that single
  // settlement is reported as true and no dialog opens.
  const Row rows[] = {
      // Stacked three +500 dialogs and paid 1 500.
      {"a finished report and three ends with no video asked for", nullptr, false,
       concat({watched}, repeat({end}, 3)), 0, 0, {}},
      // Stacked 180 dialogs and froze the level.
      {"a barrage of whole video reports with no video asked for", nullptr, false, repeat({begin, watched, end}, 200), 0,
       0, {}},
      {"a store video without a callback whose end comes four times", "skin_store", false,
       concat({begin, watched}, repeat({end}, 4)), 1, 1, {}},
      {"a video with a callback whose end comes 200 times", "skip", true, concat({begin, watched}, repeat({end}, 200)),
       1, 0, {true}},
      {"a skipped video, then a stray rewarded report and end for it", "revive", true,
       {begin, skipped, end, watched, end}, 0, 0, {false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TearDown();
    SetUp();
    Store().Init();
    std::vector<bool> results;
    if (row.purpose) {
      // The readiness answer is set on the bridge, so the request counts as showing a video and
      // the row's own messages decide how it ends.
      bridge->SetIntAnswer("isRewardVideoReady", 1);
      Store().CheckAndShowRewardVideo(row.purpose, row.withCallback ? std::function<void(bool)>([&](bool r) {
        results.push_back(r);
      })
                                                                   : nullptr);
    }
    // The messages go in back to back with no frame between them, so the store cannot rely on time
    // passing to tell repeats apart.
    for (const Message& m : row.messages) bridge->InjectMessage(m.first, m.second);
    Frames(1);
    Seconds(1);
    EXPECT_EQ(Player().rewardedAdCount, row.paid);
    EXPECT_EQ(results, row.results);
    const std::vector<std::string> stack = Stack();
    EXPECT_EQ(std::count(stack.begin(), stack.end(), "GetItemView"), row.rewardDialogs);
    EXPECT_EQ(stack.size(), static_cast<size_t>(row.rewardDialogs));
    // Each row holds at least one end too many, so the warning has to appear in each of them.
    EXPECT_FALSE(LinesStarting("W StoreMan: a video end with no video showing; ignored").empty());
    if (row.rewardDialogs > 0) {
      Seconds(0.3);
      Click("Canvas/GetItemView/BtnOk");
      Seconds(1);
    }
    // One press of the button has to empty the stack, which shows that no second dialog was
    // waiting below.
    EXPECT_EQ(Player().diamonds, 500 * row.rewardDialogs);
    EXPECT_TRUE(Stack().empty());
  }
}

TEST_F(RewardFlows, AMultiplierWithoutAVideoIsZeroAtOnceAndShowsNoSpin) {
  std::vector<int> got;
  // No ads were set up here, so the request fails inside the call itself: the callback gets 0
  // before the call returns. The name of the request is recorded all the same.
  Store().CheckAndGetRandomMulti("multi_claim", [&](int m) { got.push_back(m); });
  EXPECT_EQ(got, std::vector<int>{0}) << "before any frame";
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(Store().rewardVideoName, "multi_claim");
}

TEST_F(RewardFlows, APaidMultiplierVideoSpinsAndReportsTheValueDrawnBeforeTheVideo) {
  UseSdk(engine::StandInAdMode::Ready);
  std::vector<int> got;
  // Both numbers have to be queued before the call, because the value is drawn before the video
  // starts. 96 picks the row and 10 is the value taken from it.
  engine::Random::QueueInts({96, 10});  // the weighted draw lands in the row of 10
  Store().CheckAndGetRandomMulti("multi_claim", [&](int m) { got.push_back(m); });
  ASSERT_TRUE(RunUntil([&] { return Top<LuckySpinComponent>() != nullptr; }));
  EXPECT_TRUE(got.empty());
  ASSERT_TRUE(RunUntil([&] { return !got.empty(); }, 6));
  EXPECT_EQ(got, std::vector<int>{10});
  EXPECT_TRUE(Stack().empty()) << "reported after the spin closed";
}

TEST_F(RewardFlows, RandomDiamondsSpinThenShowThenPayAndOnlyAFailedVideoCallsBack) {
  UseSdk(engine::StandInAdMode::Ready);
  int callbacks = 0;
  // 50 picks the row and 222 is the amount drawn between its bounds 200 and 250. The spin, the
  // dialog and the payment must all show this one draw.
  engine::Random::QueueInts({50, 222});  // row (200, 250, 35)
  Store().CheckAndGetRandomDiamonds("bonus", [&] { ++callbacks; });
  ASSERT_TRUE(RunUntil([&] { return Top<GetItemComponent>() != nullptr; }, 25));
  EXPECT_EQ(LinesStarting("I LuckySpin display 10: X222").size(), 1u);
  EXPECT_EQ(TextAt("Canvas/GetItemView/Count"), "+222");
  Seconds(0.3);
  Click("Canvas/GetItemView/BtnOk");
  EXPECT_EQ(Player().diamonds, 222);
  EXPECT_EQ(LinesStarting("I StoreMan pays 222 diamonds: reward_video_bonus").size(), 1u);
  EXPECT_EQ(callbacks, 0);

  // From here no video is available: the callback comes at once and the balance stays at 222.
  UseSdk(engine::StandInAdMode::None);
  Store().CheckAndGetRandomDiamonds("bonus", [&] { ++callbacks; });
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(Player().diamonds, 222);
}

TEST_F(RewardFlows, ClaimItemRewardGrantsTrialSkinsDoubledDiamondsAndNothingElse) {
  struct Row {
    const char* why;
    ItemType type;
    int count;
    bool trial, doubled;
    int diamonds;      // diamonds added
    bool owned;        // the skin is owned afterwards
    bool trialEnds;    // it has a trial end time
  };
  const Row rows[] = {
      {"a trial skin becomes a 12-hour trial", ItemType::SKIN, 1, true, false, 0, true, true},
      {"a doubled trial skin stays owned for good", ItemType::SKIN, 1, true, true, 0, true, false},
      {"a plain skin is owned for good", ItemType::SKIN, 1, false, false, 0, true, false},
      {"50 diamonds doubled add 100", ItemType::DIAMOND, 50, false, true, 100, false, false},
      {"50 diamonds add 50", ItemType::DIAMOND, 50, false, false, 50, false, false},
      {"coins grant nothing here", ItemType::COINS, 50, false, false, 0, false, false},
  };
  // Each row takes the next skin, 2 to 7, so a skin granted by one row cannot pass for a grant in
  // a later one.
  int id = 2;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Pomelix::ItemConfig item;
    item.type = row.type;
    item.count = row.count;
    item.experienceSkin = row.trial;
    // Set for diamonds and coins too, so the rows also show that the item type, not a filled skin
    // field, decides what is granted.
    item.skinConfig = Skin(id);
    // Balances add up over the rows, 100 and then 150, so the change is compared and not the
    // total.
    const int before = Player().diamonds;
    int callbacks = 0;
    Store().ClaimItemReward(item, "wheel", row.doubled, [&] { ++callbacks; });
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(Player().diamonds - before, row.diamonds);
    EXPECT_EQ(Pomelix::PlayerMan::Instance()->HasSkin(id), row.owned);
    // A time of 0 means no trial, which is how a skin owned for good differs from a 12-hour one.
    EXPECT_EQ(Pomelix::PlayerMan::Instance()->GetSkinTime(id) != 0, row.trialEnds);
    if (row.trialEnds) {
      EXPECT_EQ(Pomelix::PlayerMan::Instance()->GetSkinTime(id), servicestest::GameFixture::kStartMs + 43200000);
    }
    ++id;
  }
}

TEST_F(RewardFlows, ChestRewardsGrantDiamondsOrASkinAndCoinsGrantNothing) {
  struct Row {
    const char* why;
    ItemType type;
    int count;
    int diamonds;
    bool skin;
  };
  const Row rows[] = {{"diamonds", ItemType::DIAMOND, 35, 35, false},
                      {"a skin, owned and worn", ItemType::SKIN, 1, 0, true},
                      {"coins: nothing", ItemType::COINS, 35, 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Pomelix::BoxConfig box;
    box.type = row.type;
    box.count = row.count;
    // All rows use skin 7, unlike the test above, so ownership has to be undone after each row.
    box.skinConfig = Skin(7);
    const int before = Player().diamonds;
    const int skinBefore = Player().currentSkinId;
    Store().ClaimBoxReward(box);
    EXPECT_EQ(Player().diamonds - before, row.diamonds);
    EXPECT_EQ(Pomelix::PlayerMan::Instance()->HasSkin(7), row.skin);
    // A skin from a chest is put on at once; with diamonds or coins the worn skin stays as it was.
    EXPECT_EQ(Player().currentSkinId, row.skin ? 7 : skinBefore);
    // Back to skin 1 owned and worn, or the coins row would find skin 7 left over from the row
    // before it.
    Player().skinMap = std::map<int, bool>{{1, true}};
    Player().currentSkinId = 1;
  }
}

TEST_F(RewardFlows, TheRewardDialogShowsTheItemAndGrantsItWhenClosed) {
  Pomelix::ItemConfig item;
  item.type = ItemType::DIAMOND;
  item.count = 60;
  // The picture is independent of the grant: the type is DIAMOND, so 60 diamonds are paid.
  item.image = "icon_coin";
  int callbacks = 0;
  Store().PopupRewardItemDlg(item, "wheel", [&] { ++callbacks; });
  EXPECT_EQ(TextAt("Canvas/GetItemView/Count"), "+60");
  EXPECT_EQ(Player().diamonds, 0);
  Seconds(0.3);
  Click("Canvas/GetItemView/BtnOk");
  EXPECT_EQ(Player().diamonds, 60);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(RewardFlows, TheVideoFormOfTheItemDialogReportsTrueOnlyAfterItsOwnVideo) {
  struct Row {
    const char* why;
    engine::StandInAdMode ads;
    const char* button;
    std::vector<bool> reports;
    bool closed;
  };
  const Row rows[] = {{"a paid video closes it with true", engine::StandInAdMode::Ready, "BtnWatch", {true}, true},
                      {"the close button reports false", engine::StandInAdMode::Ready, "BtnClose", {false}, true},
                      {"a skipped video leaves it open", engine::StandInAdMode::Skip, "BtnWatch", {}, false},
                      {"no video leaves it open", engine::StandInAdMode::None, "BtnWatch", {}, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    UseSdk(row.ads);
    std::vector<bool> reports;
    GetItemComponent::CreateAndPopWatchAds(nullptr, "a box", "watch", 1.0f, "box_video",
                                           [&](bool watched) { reports.push_back(watched); }, "get_items");
    EXPECT_EQ(TextAt("Canvas/BoxView/BtnWatch/Label"), "watch");
    Seconds(0.3);
    Click(std::string("Canvas/BoxView/") + row.button);
    // The answer is ignored on purpose. Rows that expect no report run to the limit, which also
    // gives a late report time to show up.
    RunUntil([&] { return !reports.empty(); }, 20);
    EXPECT_EQ(reports, row.reports);
    EXPECT_EQ(Stack().empty(), row.closed);
    // Two rows leave the dialog open. It is closed while reports still exists, since its callback
    // refers to that vector.
    Dialogs().CloseAll();
    Seconds(1.2);
  }
}
