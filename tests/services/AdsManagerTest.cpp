/*
 * Tests how AdsManager decides when an ad may run and what it records around it. The tests set the
 * platform's answers on a recording bridge, move a frozen wall clock and call the manager's show
 * methods and ad callbacks directly, then check bridge calls, log lines, tracked events and the
 * manager's fields. An interstitial has to pass several gates: nothing else on screen, no pause
 * still running after a video, the place's own interval, a gap between places and an ad that is
 * ready. A show closes the gate until the matching finish callback opens it, so tests that need
 * another show must report the end first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/storage/Prefs.h"
#include "services/AdsManager.h"
#include "services/NativeAdsComponent.h"
#include "shell/AppConstant.h"
#include "shell/TTEventDispatcher.h"
#include "tests/support/GameTestSupport.h"

using servicestest::GameFixture;
using servicestest::ListenerProbe;

namespace {

class Ads : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    AppConstant::CurrentGameName = "Pomelix";
    AppConstant::ScenePrefix = "Pomelix_";
    // The ad counts as ready by default, so a refusal in the gate tests comes from timing or
    // state.
    bridge->SetIntAnswer("isInterstitialAdReady", 1);
    // 30 is in seconds and is stored as 30000 ms for the places. Their first interval counts from
    // this moment.
    A().Init(30);
  }
  AdsManager& A() { return *AdsManager::Instance(); }
  /// Moves the wall clock to start + ms.
  void At(int64_t ms) { engine::Clock::Freeze(kStartMs + ms); }
  bool Show(AdsPlace place = AdsPlace::Pass) { return A().ShowInterstitial(place, nullptr); }
  /// Shows at ms and closes it at once.
  void ShowAndClose(int64_t ms, AdsPlace place = AdsPlace::Pass) {
    At(ms);
    ASSERT_TRUE(Show(place));
    // Reporting the end straight away lifts the block for an ad on screen, leaving only the time
    // gates for the next attempt.
    A().OnAdFinished(R"({"channelName":"test"})");
  }
};

}  // namespace

// Most pairs of cases sit one millisecond apart on either side of a limit, so a change from "less
// than" to "at most" in a gate shows up. Refusals by a block stay silent, while interval refusals
// are logged.
TEST_F(Ads, InterstitialGates) {
  struct Case {
    const char* why;
    std::function<void(Ads&)> arrange;
    int64_t at;                      // ms after start-up
    AdsPlace place;
    bool shown;
    std::optional<std::string> log;  // last line of the manager's own; nullopt: nothing logged at all
  };
  const std::string pass = "I AdsManager showInterstitial place:Pass";
  const Case cases[] = {
      {"Init counts the first interval from start-up", [](Ads&) {}, 29999, AdsPlace::Pass, false,
       pass + ", interval:30000,current interval:29999"},
      {"the first interval has passed", [](Ads&) {}, 30000, AdsPlace::Pass, true, pass + " showed"},
      {"29 999 ms after the last one at the same place", [](Ads& t) { t.ShowAndClose(30000); }, 59999,
       AdsPlace::Pass, false, pass + ", interval:30000,current interval:29999"},
      {"30 000 ms after the last one at the same place", [](Ads& t) { t.ShowAndClose(30000); }, 60000,
       AdsPlace::Pass, true, pass + " showed"},
      {"another place 4 999 ms after an interstitial",
       [](Ads& t) {
         // A one-second interval keeps the place's own gate open, leaving the gap between places
         // to decide: 34999 - 30000 = 4999 ms is refused and 5000 ms is allowed.
         t.A().SetAdInterval(1);
         t.ShowAndClose(30000);
       },
       34999, AdsPlace::Home, false, "I AdsManager showInterstitial interval less than 5 seconds"},
      {"another place 5 000 ms after an interstitial",
       [](Ads& t) {
         t.A().SetAdInterval(1);
         t.ShowAndClose(30000);
       },
       35000, AdsPlace::Home, true, "I AdsManager showInterstitial place:Home showed"},
      {"while an interstitial is on screen: refused without a log",
       [](Ads& t) {
         // The ad is never reported as finished, so 60 s later only the on-screen block can refuse
         // the next one.
         t.At(30000);
         ASSERT_TRUE(t.Show());
       },
       90000, AdsPlace::Home, false, std::nullopt},
      {"while a rewarded video is on screen: refused without a log",
       [](Ads& t) {
         t.bridge->SetIntAnswer("isRewardVideoReady", 1);
         t.A().ShowRewardVideoAd("StoreMan");
       },
       90000, AdsPlace::Pass, false, std::nullopt},
      {"9 999 ms after a rewarded video closed: refused without a log",
       [](Ads& t) {
         // The video's end starts a pause of 10000 ms: 80000 + 10000 = 90000, so 89999 is refused
         // and 90000 passes.
         t.At(80000);
         t.A().OnShowVideoAdEnd();
       },
       89999, AdsPlace::Pass, false, std::nullopt},
      {"10 000 ms after a rewarded video closed",
       [](Ads& t) {
         t.At(80000);
         t.A().OnShowVideoAdEnd();
       },
       90000, AdsPlace::Pass, true, pass + " showed"},
      {"disabled for a while: refused without a log", [](Ads& t) { t.A().DisableInterstitialWithTime(100); }, 99999,
       AdsPlace::Pass, false, std::nullopt},
      {"a place with no table entry", [](Ads&) {}, 30000, AdsPlace{9}, false,
       "W AdsManager showInterstitial place:9, no interval for this place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case needs new intervals and flags, since the arrange step of the one before may have
    // left an ad open.
    TearDown();
    SetUp();
    c.arrange(*this);
    At(c.at);
    // Calls and log lines made while arranging are dropped, so the checks see only the one attempt
    // under test.
    bridge->ClearCalls();
    logLines.clear();
    EXPECT_EQ(Show(c.place), c.shown);
    if (c.log) {
      std::vector<std::string> own;
      for (const auto& l : logLines) {
        // Other parts may log too, for example for tracking, so only the manager's own lines are
        // compared.
        if (l.find("AdsManager") != std::string::npos) own.push_back(l);
      }
      ASSERT_FALSE(own.empty());
      EXPECT_EQ(own.back(), *c.log);
    } else {
      EXPECT_TRUE(logLines.empty()) << logLines.front();
    }
    // The platform must be asked exactly when Show() reports true, and not at all on a refusal.
    EXPECT_EQ(bridge->CallsTo("showInterstitalAd").size(), c.shown ? 1u : 0u);
  }
}

// Intervals arrive in server answers as any int of seconds; the ms value overflowed before.
TEST_F(Ads, HugeIntervalsStopAtTheEndsOfTheRange) {
  // 2147483647 s times 1000 doesn't fit an int, so the stored value stays at the largest int
  // instead of wrapping to a wrong or negative interval.
  A().Init(2147483647);
  EXPECT_EQ(A().adPlaceMap[AdsPlace::Pass].interval, 2147483647);
  // Written as a subtraction because 2147483648 by itself is too large for an int. The final 30
  // shows that an ordinary value works again after both extremes.
  A().SetAdInterval(-2147483647 - 1);
  EXPECT_EQ(A().adPlaceMap[AdsPlace::Pass].interval, -2147483647 - 1);
  A().SetAdInterval(30);
  EXPECT_EQ(A().adPlaceMap[AdsPlace::Pass].interval, 30000);
}

TEST_F(Ads, AShownInterstitialIsBookedTrackedAndFinishedOnce) {
  At(30000);
  int ended = 0;
  ASSERT_TRUE(A().ShowInterstitial(AdsPlace::Pass, [&] { ++ended; }));
  EXPECT_EQ(servicestest::Args(bridge->CallsTo("showInterstitalAd").at(0)), R"(["default"])");
  EXPECT_FALSE(A().enabledInterstitialAd);
  EXPECT_EQ(A().currentPlace, AdsPlace::Pass);
  // Events are tracked twice, once with AppConstant::ScenePrefix in front and once without, in
  // that order.
  const std::vector<std::string> started = {
      R"(Pomelix_WatchISSourceStart {"name":"pass","game":"Pomelix"})",
      R"(WatchISSourceStart {"name":"pass","game":"Pomelix"})",
  };
  EXPECT_EQ(Tracked(), started);

  At(36000);
  bridge->ClearCalls();
  A().OnAdFinished(R"({"channelName":"standin"})");
  A().OnAdFinished(R"({"channelName":"standin"})");  // a duplicate finish runs no action again
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(A().enabledInterstitialAd);
  // The finish moves the place's time from 30000 to 36000, so the next interstitial at Pass is due
  // at 66000 and not at 60000.
  EXPECT_EQ(A().adPlaceMap[AdsPlace::Pass].lastShowTime, kStartMs + 36000);  // counted from the end too
  EXPECT_EQ(Tracked().at(0), R"(Pomelix_WatchISSourceEnd {"name":"pass","game":"Pomelix"})");
  EXPECT_TRUE(Logged("I channel :standin show interstitial ads finished"));
}

TEST_F(Ads, NotReadyIsTrackedAndTouchesNoTimes) {
  bridge->SetIntAnswer("isInterstitialAdReady", 0);
  // Well past the interval, so readiness is the only thing that can refuse.
  At(40000);
  EXPECT_FALSE(Show(AdsPlace::Home));
  EXPECT_TRUE(Logged("I AdsManager showInterstitial place:Home, ad not ready"));
  const std::vector<std::string> tracked = {R"(Pomelix_WatchISNotPrepared {"name":"home"})",
                                            R"(WatchISNotPrepared {"name":"home"})"};
  EXPECT_EQ(Tracked(), tracked);
  // The failed attempt books nothing, so the player doesn't wait out another interval for an ad
  // that was never seen.
  EXPECT_EQ(A().adPlaceMap[AdsPlace::Home].lastShowTime, kStartMs);
  EXPECT_EQ(A().lastInterstitialTime, 0);
  EXPECT_TRUE(A().enabledInterstitialAd);
}

// A finish callback can arrive without a show before it. It must still tell the listener, open the
// gate and track under the name "default".
TEST_F(Ads, FinishesThatTheGameDidNotAskFor) {
  struct Case {
    const char* why;
    const char* payload;
    const char* channel;
    bool error;
  };
  const Case cases[] = {
      {"no place was shown: no place record is made", R"({"channelName":"x"})", "x", false},
      {"a key missing from the payload leaves the name empty", "{}", "", false},
      {"an unreadable payload still ends the ad (else interstitials stay blocked)", "{not json", "", true},
      {"a payload of the wrong kind", R"({"channelName":5})", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TearDown();
    SetUp();
    auto* probe = engine::SceneObject::Create("probe")->AddComponent<ListenerProbe>();
    A().SetAdListener(probe);
    // Blocked on purpose, so the true checked below can only come from the finish.
    A().EnabledInterstitial(false);
    A().OnAdFinished(c.payload);
    EXPECT_EQ(probe->events, std::vector<std::string>{std::string("interstitialEnd:") + c.channel});
    // Still the four places of the table; looking up a place that was never shown must not insert
    // a fifth.
    EXPECT_EQ(A().adPlaceMap.size(), 4u);
    EXPECT_TRUE(A().enabledInterstitialAd);
    EXPECT_EQ(Tracked().at(0), R"(Pomelix_WatchISSourceEnd {"name":"default","game":"Pomelix"})");
    EXPECT_EQ(!LinesStarting("E AdsManager OnAdFinished").empty(), c.error);
  }
}

// isSkipped is inverted for the listener: true means no reward, a missing key means the video was
// watched. A value of the wrong type logs one error and sends no event, so four events come from
// five calls.
TEST_F(Ads, VideoEventsReachTheListenerWhileItLives) {
  auto* probe = engine::SceneObject::Create("probe")->AddComponent<ListenerProbe>();
  A().SetAdListener(probe);
  A().OnShowVideoAdBegin();
  A().OnVideoAdFinished(R"({"isSkipped":true})");
  A().OnVideoAdFinished("{}");                    // no key: rewarded
  A().OnVideoAdFinished(R"({"isSkipped":"no"})");  // unreadable: ignored
  A().OnShowVideoAdEnd();
  EXPECT_EQ(probe->events, (std::vector<std::string>{"begin", "finished:false", "finished:true", "end"}));
  EXPECT_TRUE(Logged("I AdsManager OnShowVideoAdBegin 2"));
  EXPECT_EQ(LinesStarting("E AdsManager OnVideoAdFinished").size(), 1u);

  // The manager must notice that the listener has gone: the getter gives null, and the log line
  // written when a listener is called doesn't appear.
  engine::Destroy(&probe->sceneObject());
  EXPECT_EQ(A().GetAdListener(), nullptr);
  logLines.clear();
  A().OnShowVideoAdBegin();  // must not reach the destroyed listener
  EXPECT_FALSE(Logged("I AdsManager OnShowVideoAdBegin 2"));
}

TEST_F(Ads, RewardedVideoStartsOnlyWhenLoadedAndBlocksInterstitialsUntilItsEnd) {
  // No video is loaded yet. Blocking interstitials here would be wrong, as no end callback would
  // follow to lift the block.
  A().ShowRewardVideoAd("StoreMan");
  EXPECT_TRUE(bridge->CallsTo("showRewardVideoAd").empty());
  EXPECT_TRUE(A().enabledInterstitialAd);

  bridge->SetIntAnswer("isRewardVideoReady", 1);
  A().ShowRewardVideoAd("StoreMan");
  EXPECT_EQ(servicestest::Args(bridge->CallsTo("showRewardVideoAd").at(0)), R"(["StoreMan"])");
  EXPECT_FALSE(A().enabledInterstitialAd);
  At(50000);
  A().OnShowVideoAdEnd();
  EXPECT_TRUE(A().enabledInterstitialAd);
  EXPECT_EQ(A().lastRewardedTime, kStartMs + 50000);
  // The end sets both the time of the video and the moment interstitials may return, 50000 + 10000
  // = 60000.
  EXPECT_EQ(A().disableInterstitialTime, kStartMs + 60000);
}

// The bridge answers with ints, and a negative number must count as no. A plain conversion to bool
// would turn -5 into true.
TEST_F(Ads, YesNoAnswersAreTrueOnlyAboveZero) {
  struct Row {
    int32_t answer;
    bool yes;
  } rows[] = {{-5, false}, {0, false}, {1, true}, {7, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.answer);
    bridge->SetIntAnswer("isRewardVideoReady", r.answer);
    bridge->SetIntAnswer("isShowBannerAd", r.answer);
    bridge->SetIntAnswer("isShowNativeAd", r.answer);
    bridge->SetIntAnswer("isInterstitialAdReady", r.answer);
    EXPECT_EQ(A().IsRewardVideoReady(), r.yes);
    EXPECT_EQ(A().IsShowBannerAds("bottom"), r.yes);
    EXPECT_EQ(A().IsShowNativeAd("ads"), r.yes);
    EXPECT_EQ(A().IsInterstitialAdReady("default"), r.yes);
    // A banner is only asked for where none is shown yet.
    bridge->ClearCalls();
    A().ShowBannerAd("bottom");
    EXPECT_EQ(bridge->CallsTo("showBannerAd").size(), r.yes ? 0u : 1u);
  }
}

// canResume remembers that the music was paused for the ad, so that the end resumes it only in
// that case. Interstitials and videos share the flag, so each pair must leave it false.
TEST_F(Ads, MusicIsPausedAndResumedOnlyWithSoundEffectsOn) {
  struct Row {
    const char* why;
    int effectOn;
    bool pausedForAd;
  } rows[] = {{"effects on", 1, true}, {"effects off", 0, false}, {"a stored value other than 1 is off", 2, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    engine::Prefs::SetInt("effect_on", r.effectOn);
    A().OnAdStart();
    EXPECT_EQ(A().canResume, r.pausedForAd);
    A().OnAdFinished("{}");
    EXPECT_FALSE(A().canResume);
    A().OnShowVideoAdBegin();
    EXPECT_EQ(A().canResume, r.pausedForAd);
    A().OnShowVideoAdEnd();
    EXPECT_FALSE(A().canResume);
  }
}

// The component counts open dialogs, since a plain flag would bring the ad back after the first of
// two closes.
TEST_F(Ads, NativeAdStaysHiddenWhileAnyDialogIsOpen) {
  auto* holder = engine::SceneObject::Create("holder")->AddComponent<NativeAdsComponent>();
  holder->offsetY = 40;
  Frames(1);  // first active
  // Showing and removing the ad each ask the bridge isShowNativeAd once, so the number of these
  // calls traces what the holder did: 1 at first, 3 after two popups, 4 after the last close.
  auto queries = [&] { return bridge->CallsTo("isShowNativeAd").size(); };
  EXPECT_EQ(queries(), 1u);
  TTEventDispatcher* bus = TTEventDispatcher::Instance();
  bus->DispatchEvent(AppConstant::DialogPoped);
  bus->DispatchEvent(AppConstant::DialogPoped);
  EXPECT_EQ(holder->popedCount, 2);
  EXPECT_EQ(queries(), 3u);  // removed at each popup
  bus->DispatchEvent(AppConstant::DialogClosed);
  EXPECT_EQ(queries(), 3u);  // one dialog still open: not shown
  bus->DispatchEvent(AppConstant::DialogClosed);
  EXPECT_EQ(holder->popedCount, 0);
  EXPECT_EQ(queries(), 4u);  // shown again

  engine::Destroy(&holder->sceneObject());
  EXPECT_EQ(queries(), 5u);  // removed when it goes
  // A result of 0 means that no handler is left, so later dialogs can't reach the destroyed
  // component.
  EXPECT_EQ(bus->DispatchEvent(AppConstant::DialogPoped), 0);
  EXPECT_EQ(bus->DispatchEvent(AppConstant::DialogClosed), 0);
}
