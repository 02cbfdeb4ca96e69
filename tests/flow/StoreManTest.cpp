/*
 * Runs the reward-video gate and the store's grants on game time. A request hands over a callback
 * that notes its answer and the frame. The begin, finish and end messages of the video come either
 * from the SDK that UseSdk installs or from messages injected into the fixture's bridge, and the
 * answer follows half a second after the end. The grant tests call the store directly and compare
 * the player's diamonds and skins before and after.
 */
#include <gtest/gtest.h>

#include "data/Configs.h"
#include "data/PlayerMan.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/native/StandInSdk.h"
#include "flow/StoreMan.h"
#include "services/AdsManager.h"
#include "tests/support/GameTestSupport.h"

using servicestest::GameFixture;
using Pomelix::PlayerMan;
using Pomelix::StoreMan;

namespace {

/// The reward-video gate against the desktop stand-in SDK, which plays videos on game time.
class RewardVideo : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    AppConstant::ScenePrefix = "Pomelix_";
    AppConstant::CurrentGameName = "Pomelix";
    engine::SceneObject::Create("NativeCallBack")->AddComponent<NativeCallBack>();
    AdsManager::Instance()->Init(30);
    StoreMan::Instance()->Init();
    // SetUp is also called by hand from inside a test, on the same fixture object, so answers
    // noted earlier have to be dropped here.
    results.clear();
    resultFrames.clear();
  }
  /// Replaces the Java side with a stand-in SDK in this mode and lets its ads load.
  engine::StandInSdk& UseSdk(engine::StandInAdMode mode) {
    auto owned = std::make_unique<engine::StandInSdk>(engine::StandInSdkOptions{{}, mode, engine::StandInClosing::Auto});
    // Taken before the move. Moving the unique_ptr does not move the object, so the reference
    // stays good while the SDK is installed.
    engine::StandInSdk& sdk = *owned;
    AndroidUtils::InstallBridge(std::move(owned));
    // The fixture's own bridge has been replaced. A test that calls UseSdk must not inject
    // messages or set answers through this pointer.
    bridge = nullptr;
    Seconds(1.1);
    return sdk;
  }
  /// A result callback that notes what it got and at which frame.
  std::function<void(bool)> Note(const std::string& who) {
    // who is captured by value because the callback can run many frames after Note has returned.
    return [this, who](bool r) {
      results.push_back(who + (r ? ":true" : ":false"));
      resultFrames.push_back(engine::Time::frameCount());
    };
  }
  /// Frame at which the video screen closed (the gate's "OnShowVideoAdEnd" line).
  uint64_t endFrame = 0;
  // Runs frame by frame up to the limit, 1800 frames or 30 s, and reports nothing when it is
  // reached. It searches the whole log, so an end line from an earlier video would stop it at
  // once: use it for one video per SetUp.
  void RunUntilClosed(int maxFrames = 60 * 30) {
    for (int i = 0; i < maxFrames && !Logged("I OnShowVideoAdEnd"); ++i) Frames(1);
    endFrame = engine::Time::frameCount();
  }
  /// The gate's own lines and the ad service's, in order.
  std::vector<std::string> FlowLines() const {
    std::vector<std::string> out;
    for (const auto& l : logLines) {
      if (l.starts_with("I OnShow") || l.starts_with("I OnRewarded") || l.starts_with("I AdsManager OnShow")) {
        // Cuts off the level mark "I " so that the expected lists hold the bare text.
        out.push_back(l.substr(2));
      }
    }
    return out;
  }
  std::vector<std::string> results;
  std::vector<uint64_t> resultFrames;
};

}  // namespace

TEST_F(RewardVideo, WatchedToTheEnd) {
  engine::StandInSdk& sdk = UseSdk(engine::StandInAdMode::Ready);
  const int paidBefore = PlayerMan::Instance()->player.rewardedAdCount;
  StoreMan::Instance()->CheckAndShowRewardVideo("skip", Note("skip"));
  EXPECT_TRUE(results.empty());
  RunUntilClosed();
  const std::vector<std::string> order = {
      "AdsManager OnShowVideoAdBegin", "AdsManager OnShowVideoAdBegin 2", "OnShowVideoAdBegin",
      "OnRewardedVideoFinished:True", "AdsManager OnShowVideoAdEnd",    "OnShowVideoAdEnd"};
  EXPECT_EQ(FlowLines(), order);
  // At 60 frames a second the 0.5 s delay is 30 frames. 29 must still be silent and the next one
  // brings the answer.
  Frames(29);
  EXPECT_TRUE(results.empty());  // not before 0.5 s
  Frames(1);
  ASSERT_EQ(results, std::vector<std::string>{"skip:true"});
  EXPECT_EQ(resultFrames[0] - endFrame, 30u);
  EXPECT_EQ(PlayerMan::Instance()->player.rewardedAdCount, paidBefore + 1);
  std::vector<std::string> tracked;
  for (const auto& e : sdk.AnalyticsEvents()) tracked.push_back(e.name + " " + e.params);
  // One watched video sends two events with the same parameters, one with the scene prefix in its
  // name and one without.
  const std::vector<std::string> expected = {R"(Pomelix_WatchRVSource {"name":"skip","game":"Pomelix"})",
                                             R"(WatchRVSource {"name":"skip","game":"Pomelix"})"};
  EXPECT_EQ(tracked, expected);
  EXPECT_EQ(StoreMan::Instance()->watchAdsAction, nullptr);
  // Keeps running well past the delay to catch a second answer to the same request.
  Seconds(2);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(RewardVideo, SkippedOrMissingVideos) {
  struct Case {
    const char* why;
    engine::StandInAdMode mode;
    bool atOnce;  // the answer comes inside the request
  };
  const Case cases[] = {
      {"a skipped video answers false 0.5 s after it closes", engine::StandInAdMode::Skip, false},
      {"no video ready answers false at once", engine::StandInAdMode::None, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case needs a fresh log, player and engine, since RunUntilClosed would otherwise find
    // the end line of the case before. The first pass takes down what gtest set up, and gtest's
    // own TearDown closes the last one.
    TearDown();
    SetUp();
    engine::StandInSdk& sdk = UseSdk(c.mode);
    StoreMan::Instance()->CheckAndShowRewardVideo("revive", Note("revive"));
    EXPECT_EQ(StoreMan::Instance()->rewardVideoName, "revive");  // recorded even without a video
    if (c.atOnce) {
      EXPECT_EQ(results, std::vector<std::string>{"revive:false"});
    } else {
      EXPECT_TRUE(results.empty());
      RunUntilClosed();
      EXPECT_TRUE(Logged("I OnRewardedVideoFinished:False"));
      Frames(29);
      EXPECT_TRUE(results.empty());
      Frames(1);
      EXPECT_EQ(results, std::vector<std::string>{"revive:false"});
    }
    // A skipped or missing video is neither tracked nor counted as watched.
    EXPECT_TRUE(sdk.AnalyticsEvents().empty());
    EXPECT_EQ(PlayerMan::Instance()->player.rewardedAdCount, 0);
  }
}

TEST_F(RewardVideo, EveryRequesterHearsBackExactlyOnce) {
  // The SDK reports no video ready while one plays: a second request is refused at once and
  // the first still gets its own result.
  UseSdk(engine::StandInAdMode::Ready);
  StoreMan::Instance()->CheckAndShowRewardVideo("first", Note("first"));
  // Two seconds in, the first video is still playing, so the refusal of the second request is
  // noted before the first answer.
  Seconds(2);
  StoreMan::Instance()->CheckAndShowRewardVideo("second", Note("second"));
  EXPECT_EQ(results, std::vector<std::string>{"second:false"});
  RunUntilClosed();
  Seconds(0.6);
  EXPECT_EQ(results, (std::vector<std::string>{"second:false", "first:true"}));
}

TEST_F(RewardVideo, AReplacedRequestIsToldFalseInsteadOfNothing) {
  // A Java side that still says "ready" during a video: the request being replaced hears false.
  bridge->SetIntAnswer("isRewardVideoReady", 1);
  StoreMan::Instance()->CheckAndShowRewardVideo("first", Note("first"));
  StoreMan::Instance()->CheckAndShowRewardVideo("second", Note("second"));
  EXPECT_EQ(results, std::vector<std::string>{"first:false"});
  EXPECT_EQ(StoreMan::Instance()->rewardVideoName, "second");
  bridge->InjectMessage("onShowVideoAdBegin", "");
  bridge->InjectMessage("onVideoAdFinished", R"({"isSkipped":false})");
  bridge->InjectMessage("onShowVideoAdEnd", "");
  Frames(1);
  Seconds(0.5);
  EXPECT_EQ(results, (std::vector<std::string>{"first:false", "second:true"}));
}

TEST_F(RewardVideo, ARequestDuringTheDelayDoesNotTakeTheEndedVideosResult) {
  bridge->SetIntAnswer("isRewardVideoReady", 1);
  // One complete video: begin, the finish with its skipped flag, end, and a frame. The 0.5 s delay
  // is left to the caller.
  auto play = [&](bool skipped) {
    bridge->InjectMessage("onShowVideoAdBegin", "");
    bridge->InjectMessage("onVideoAdFinished", skipped ? R"({"isSkipped":true})" : R"({"isSkipped":false})");
    bridge->InjectMessage("onShowVideoAdEnd", "");
    Frames(1);
  };
  StoreMan::Instance()->CheckAndShowRewardVideo("first", Note("first"));
  play(false);
  Frames(10);  // inside the 0.5 s after the first video closed
  StoreMan::Instance()->CheckAndShowRewardVideo("second", Note("second"));
  Seconds(0.5);
  // The second request must still be waiting here. If the ended video's answer went to the latest
  // callback, this would read second:true.
  EXPECT_EQ(results, std::vector<std::string>{"first:true"});
  // The event keeps the name of the video that was watched, although a newer request has come in
  // since.
  EXPECT_EQ(Tracked().at(0), R"(Pomelix_WatchRVSource {"name":"first","game":"Pomelix"})");
  play(true);
  Seconds(0.5);
  EXPECT_EQ(results, (std::vector<std::string>{"first:true", "second:false"}));
}

// [SECTION] prices and grants

using StoreGrants = GameFixture;

TEST_F(StoreGrants, RandomUnlockPrice) {
  struct Row {
    int unlocks;
    int price;
    const char* why;
  } rows[] = {{0, 500, "no unlock yet"},      {4, 2500, "after four"},        {8, 4500, "below the cap"},
              {9, 5000, "the cap"},           {100, 5000, "stays at the cap"}, {-3, 500, "a bad stored count"},
              {2000000000, 5000, "a count that would overflow"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    PlayerMan::Instance()->player.randomSkinCount = r.unlocks;
    EXPECT_EQ(StoreMan::Instance()->GetRandomCostDiamonds(), r.price);
  }
  // The unlock count is still 2000000000 from the last row, which shows that this amount does not
  // depend on it.
  EXPECT_EQ(StoreMan::Instance()->GetWatchAdsDiamonds(), 500);
}

TEST_F(StoreGrants, SkinsAndChestRewards) {
  AppConstant::ScenePrefix = "Pomelix_";
  auto skin = std::make_shared<Pomelix::SkinConfig>();
  skin->id = 3;
  StoreMan::Instance()->ClaimSkin(*skin);
  EXPECT_TRUE(PlayerMan::Instance()->HasSkin(3));
  EXPECT_EQ(PlayerMan::Instance()->GetCurrentSkinId(), 3);
  EXPECT_EQ(Tracked().back(), R"(Pomelix_ClaimSkin {"skinId":"3"})");

  struct Case {
    const char* why;
    Pomelix::ItemType type;
    int count;
    int skinId;  // 0: no skin config
    int diamondsAdded;
    int skinOwned;  // a skin id that must now be owned, 0: none
    bool error;
  };
  // Coins and a skin box without a skin both grant nothing, but only the second logs an error.
  const Case cases[] = {
      {"diamonds", Pomelix::ItemType::DIAMOND, 50, 0, 50, 0, false},
      {"a skin for good", Pomelix::ItemType::SKIN, 1, 4, 0, 4, false},
      {"coins grant nothing", Pomelix::ItemType::COINS, 80, 0, 0, 0, false},
      {"a skin box without a skin grants nothing", Pomelix::ItemType::SKIN, 1, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Pomelix::BoxConfig box;
    box.type = c.type;
    box.count = c.count;
    if (c.skinId) {
      box.skinConfig = std::make_shared<Pomelix::SkinConfig>();
      box.skinConfig->id = c.skinId;
    }
    const int before = PlayerMan::Instance()->GetDiamonds();
    // Cleared per row, so that an error line of one case cannot count for the next.
    logLines.clear();
    StoreMan::Instance()->ClaimBoxReward(box);
    EXPECT_EQ(PlayerMan::Instance()->GetDiamonds() - before, c.diamondsAdded);
    if (c.skinOwned) {
      EXPECT_TRUE(PlayerMan::Instance()->HasSkin(c.skinOwned));
    }
    // Compares both ways: a missing error fails, and so does an unexpected one.
    EXPECT_EQ(!LinesStarting("E StoreMan ClaimBoxReward").empty(), c.error);
  }
}
