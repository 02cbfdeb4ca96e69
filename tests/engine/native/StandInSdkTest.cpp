#include "engine/native/StandInSdk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "LogCapture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using S = StandInSdk;

// Default tick of Run, about 0.0167 s. It is also the tolerance of the timing checks, since a
// message due between two drains is seen at the later one.
constexpr double kFrame = 1.0 / 60;

// One drained message with the object name dropped. The time is when the test saw it, which may be
// up to one tick after it was due.
struct Timed {
  double time;  // stand-in time of the drain that delivered the message
  std::string method;
  std::string arg;
};

class StandInSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Names of parameterized tests contain slashes, as in Modes/StandInVideoTest. Left in, they
    // would turn the folder name into nested folders.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps test binaries that run at the same time apart, and the test name keeps
    // tests within one binary apart.
    dir_ = fs::path(::testing::TempDir()) / ("pomelix_standin_" + std::to_string(::getpid()) + "_" + name);
    // Clears what an aborted run with the same id may have left, since the analytics file is
    // appended to and old lines would spoil the counts. A missing folder is no error here, and the
    // folder is not created again.
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // With Auto closing, ads end by themselves as time passes; with WaitForPress they stay until
  // PressClose or PressSkip. Each call uses the same dir_, so a second SDK in one test finds the
  // files of the first.
  std::unique_ptr<StandInSdk> Make(StandInAdMode mode, StandInClosing closing = StandInClosing::Auto) {
    return std::make_unique<StandInSdk>(StandInSdkOptions{dir_, mode, closing});
  }

  static std::vector<Timed> Drain(StandInSdk& sdk) {
    std::vector<NativeMessage> messages;
    sdk.DrainMessages(messages);
    std::vector<Timed> timed;
    for (auto& m : messages) {
      EXPECT_EQ(m.object, "NativeCallBack");
      timed.push_back({sdk.Time(), m.method, m.arg});
    }
    return timed;
  }

  // Plays `seconds` in frames of `step`, draining after each frame as the engine does.
  static std::vector<Timed> Run(StandInSdk& sdk, double seconds, double step = kFrame) {
    std::vector<Timed> all;
    const double end = sdk.Time() + seconds;
    // The margin absorbs the rounding error of adding many sixtieths. Without it a remainder far
    // below a frame could cause one more, nearly empty tick.
    while (sdk.Time() < end - 1e-9) {
      // The last tick is cut short so that the clock lands on the end instead of passing it. For
      // 100 s in steps of 7 that is 14 ticks of 7 and one of 2. Zero or negative seconds give no
      // tick at all.
      sdk.Tick(std::min(step, end - sdk.Time()));
      for (auto& m : Drain(sdk)) all.push_back(std::move(m));
    }
    return all;
  }

  // Joins method and argument with a space and leaves a message without argument as the bare name.
  // Times are dropped, so one vector comparison checks order, payload and the absence of extra
  // messages.
  static std::vector<std::string> Methods(const std::vector<Timed>& messages) {
    std::vector<std::string> methods;
    for (const auto& m : messages) methods.push_back(m.method + (m.arg.empty() ? "" : " " + m.arg));
    return methods;
  }

  // Shorthand for the int queries, where 1 means yes and 0 means no.
  static int Ask(StandInSdk& sdk, const char* method, NativeArgs args = {}) {
    return sdk.CallStaticReturnInt(method, args);
  }

  // A file that cannot be opened gives an empty list, so a missing file shows up as a wrong line
  // count in the caller.
  static std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Data folder of the running test, removed before and after it.
  fs::path dir_;
};

TEST_F(StandInSdkTest, DeviceQueriesAnswerAsAPhoneWithoutNotch) {
  auto sdk = Make(StandInAdMode::Ready);
  EXPECT_EQ(Ask(*sdk, "isNotchScreen"), 0);
  EXPECT_EQ(Ask(*sdk, "isPad"), 0);
  EXPECT_EQ(Ask(*sdk, "isRemoteConfigReady"), 0);
  EXPECT_EQ(sdk->CallStaticReturnStr("getVersion", {}), POMELIX_TEST_VERSION);
  EXPECT_EQ(sdk->CallStaticReturnStr("getRemoteConfig", {std::string("interval")}), "");
}

TEST_F(StandInSdkTest, EveryCallIsLoggedWithItsArguments) {
  auto sdk = Make(StandInAdMode::Ready);
  // The capture starts after Make, so lines logged while the SDK is constructed are not in it.
  test::LogCapture log;
  sdk->CallStatic("trackEvent", {std::string("Pomelix_LevelPass"), std::string(R"({"level":"1"})")});
  sdk->CallStatic("vibrate", {std::string("light")});
  sdk->CallStatic("launchAppReview", {});
  // Arguments are logged as a JSON array. A parameter that is itself JSON text is therefore
  // escaped once more: {"level":"1"} appears with a backslash before each inner quote.
  EXPECT_EQ(log.Starting("I java: "), (std::vector<std::string>{
      R"(I java: trackEvent ["Pomelix_LevelPass","{\"level\":\"1\"}"])",
      R"(I java: vibrate ["light"])",
      "I java: launchAppReview []"}));
}

TEST_F(StandInSdkTest, AdsBecomeReadyAfterLoading) {
  auto sdk = Make(StandInAdMode::Ready);
  EXPECT_EQ(Ask(*sdk, "isInterstitialAdReady", {std::string("default")}), 0) << "nothing is loaded at start-up";
  EXPECT_EQ(Ask(*sdk, "isRewardVideoReady"), 0);
  // Stops two frames early so that rounding cannot push the clock past the load time; the next Run
  // adds exactly those two frames.
  Run(*sdk, S::kLoadSeconds - 2 * kFrame);
  EXPECT_EQ(Ask(*sdk, "isRewardVideoReady"), 0) << "still loading just before the load time";
  Run(*sdk, 2 * kFrame);
  EXPECT_EQ(Ask(*sdk, "isInterstitialAdReady", {std::string("default")}), 1);
  EXPECT_EQ(Ask(*sdk, "isRewardVideoReady"), 1);
  EXPECT_EQ(Ask(*sdk, "isShowNativeAd", {std::string("ads")}), 1);
  EXPECT_TRUE(sdk->AdView().nativeAdLoaded);
}

TEST_F(StandInSdkTest, InterstitialStartsThenFinishesAfterItsCountdown) {
  auto sdk = Make(StandInAdMode::Ready);
  Run(*sdk, S::kLoadSeconds);
  const double shownAt = sdk->Time();
  sdk->CallStatic("showInterstitalAd", {std::string("default")});
  EXPECT_EQ(Ask(*sdk, "isInterstitialAdReady", {std::string("default")}), 0) << "the shown ad is used up";
  // Drained before any tick, so the start message must have been queued by the show call itself.
  // That is why its time can be compared with shownAt without a frame of tolerance.
  auto messages = Drain(*sdk);
  // The extra half second gives a repeated or stray message time to show up and fail the
  // comparison below.
  const auto later = Run(*sdk, S::kInterstitialSeconds + 0.5);
  messages.insert(messages.end(), later.begin(), later.end());

  ASSERT_EQ(Methods(messages), (std::vector<std::string>{
      "onShowInterstitialAdStart", R"(onInterstitialAdFinished {"channelName":"standin"})"}));
  EXPECT_DOUBLE_EQ(messages[0].time, shownAt);
  // The finish is seen at the first drain at or after its deadline, hence one frame of tolerance
  // plus a little for rounding.
  EXPECT_NEAR(messages[1].time, shownAt + S::kInterstitialSeconds, kFrame + 1e-6);
  EXPECT_EQ(sdk->AdView().screen, StandInScreen::None);

  // The next one loads from the moment the previous one closed.
  const double closedAt = messages[1].time;
  // The clock is already up to half a second past the close, so the wait is computed from closedAt
  // and the current time rather than run as a full load time.
  Run(*sdk, closedAt + S::kLoadSeconds - 2 * kFrame - sdk->Time());
  EXPECT_EQ(Ask(*sdk, "isInterstitialAdReady", {std::string("default")}), 0);
  // Goes from two frames before the expected load time to one frame after it.
  Run(*sdk, 3 * kFrame);
  EXPECT_EQ(Ask(*sdk, "isInterstitialAdReady", {std::string("default")}), 1);
}

// One ad mode with the messages it must produce. The vectors messages and offsets run in parallel
// and need the same length, because the test indexes both with one counter.
struct VideoCase {
  const char* name;
  StandInAdMode mode;
  std::vector<std::string> messages;
  std::vector<double> offsets;  // seconds after the show when each message is due
  const char* reason;
};

// GoogleTest finds this overload by argument lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const VideoCase& row, std::ostream* out) { *out << row.name; }

// Adds the parameter to the normal fixture, so Make, Run and the folder handling work as in the
// other tests.
class StandInVideoTest : public StandInSdkTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(StandInVideoTest, MessagesComeInTheSdksOrderAndTime) {
  const VideoCase& row = GetParam();
  SCOPED_TRACE(row.reason);
  auto sdk = Make(row.mode);
  Run(*sdk, S::kLoadSeconds);
  const double shownAt = sdk->Time();
  sdk->CallStatic("showRewardVideoAd", {std::string("revive")});
  auto messages = Drain(*sdk);
  // Runs one second past the longest case. In Skip mode the ad is gone long before that, and the
  // rest of the time shows that nothing more is sent.
  const auto later = Run(*sdk, S::kVideoSeconds + S::kEndCardSeconds + 1);
  messages.insert(messages.end(), later.begin(), later.end());

  ASSERT_EQ(Methods(messages), row.messages);
  for (size_t i = 0; i < messages.size(); ++i) {
    // A message may be seen up to one frame late but not early. The small margin covers rounding
    // only.
    EXPECT_GE(messages[i].time, shownAt + row.offsets[i] - 1e-6) << row.messages[i];
    EXPECT_LE(messages[i].time, shownAt + row.offsets[i] + kFrame + 1e-6) << row.messages[i];
  }
  EXPECT_EQ(sdk->AdView().screen, StandInScreen::None);
}

// In Ready mode the reward comes at the end of the video and the closing message one end card
// later. In Skip mode both are due at the same moment, so only their order in the queue tells them
// apart. The names given by the lambda become part of the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(Modes, StandInVideoTest,
    ::testing::Values(
        VideoCase{"Ready", StandInAdMode::Ready,
            {"onShowVideoAdBegin", R"(onVideoAdFinished {"isSkipped":false})", "onShowVideoAdEnd"},
            {0, S::kVideoSeconds, S::kVideoSeconds + S::kEndCardSeconds},
            "watched to the end: rewarded, then the end card closes"},
        VideoCase{"Skip", StandInAdMode::Skip,
            {"onShowVideoAdBegin", R"(onVideoAdFinished {"isSkipped":true})", "onShowVideoAdEnd"},
            {0, S::kSkipLeaveSeconds, S::kSkipLeaveSeconds},
            "left early: not rewarded, and the screen closes at once"}),
    [](const ::testing::TestParamInfo<VideoCase>& param) { return std::string(param.param.name); });

TEST_F(StandInSdkTest, NoneModeNeverHasAnythingReady) {
  auto sdk = Make(StandInAdMode::None);
  test::LogCapture log;
  // 200 ticks of half a second, to show that waiting longer does not make an ad ready in this
  // mode.
  Run(*sdk, 100, 0.5);
  EXPECT_EQ(Ask(*sdk, "isInterstitialAdReady", {std::string("default")}), 0);
  EXPECT_EQ(Ask(*sdk, "isRewardVideoReady"), 0);
  EXPECT_EQ(Ask(*sdk, "isShowNativeAd", {std::string("ads")}), 0);
  sdk->CallStatic("showBannerAd", {std::string("bottom")});
  sdk->CallStatic("showRewardVideoAd", {std::string("revive")});
  sdk->CallStatic("showInterstitalAd", {std::string("default")});
  EXPECT_TRUE(Run(*sdk, 30).empty()) << "an ad that is not loaded sends nothing";
  EXPECT_EQ(Ask(*sdk, "isShowBannerAd", {std::string("bottom")}), 0);
  EXPECT_FALSE(sdk->AdView().bannerShown);
  // The prefix would match a warning about showBannerAd as well. Two lines therefore mean that the
  // video and the interstitial were refused, while the banner request stayed silent.
  EXPECT_EQ(log.Starting("W java: show").size(), 2u) << "both refused shows are logged";
}

TEST_F(StandInSdkTest, ResultDoesNotDependOnFrameLength) {
  // A long frame (a hitch, or a headless run with a big step) crosses several deadlines at once.
  const double steps[] = {kFrame, 0.25, 7.0, 100.0};
  for (double step : steps) {
    SCOPED_TRACE("step " + std::to_string(step));
    auto sdk = Make(StandInAdMode::Ready);
    // Loads the ads in a single tick, so loading does not depend on small steps either.
    sdk->Tick(S::kLoadSeconds);
    sdk->CallStatic("showRewardVideoAd", {std::string("revive")});
    auto messages = Drain(*sdk);
    // With a step of 100 one tick covers the video, its end card and the loading of the next ad.
    // The messages must still come out in order, and the next load must count from the close
    // inside that tick. Times are not compared, because they depend on the step.
    const auto later = Run(*sdk, 100, step);
    messages.insert(messages.end(), later.begin(), later.end());
    EXPECT_EQ(Methods(messages), (std::vector<std::string>{
        "onShowVideoAdBegin", R"(onVideoAdFinished {"isSkipped":false})", "onShowVideoAdEnd"}));
    EXPECT_EQ(Ask(*sdk, "isRewardVideoReady"), 1) << "reloaded after closing";
  }
}

TEST_F(StandInSdkTest, SecondShowWhileAnAdIsOnScreenIsIgnored) {
  auto sdk = Make(StandInAdMode::Ready);
  Run(*sdk, S::kLoadSeconds);
  sdk->CallStatic("showRewardVideoAd", {std::string("revive")});
  // Throws away the begin message of the first video, so that anything drained later must come
  // from the refused shows or the end of the ad.
  Drain(*sdk);
  test::LogCapture log;
  EXPECT_EQ(Ask(*sdk, "isRewardVideoReady"), 0) << "the video on screen is not ready a second time";
  EXPECT_EQ(Ask(*sdk, "isInterstitialAdReady", {std::string("default")}), 0) << "no interstitial over a video";
  // Uses another placement than the first show, so the check of AdView below can tell which of the
  // two is on screen.
  sdk->CallStatic("showRewardVideoAd", {std::string("skip")});
  sdk->CallStatic("showInterstitalAd", {std::string("default")});
  EXPECT_TRUE(Drain(*sdk).empty());
  EXPECT_EQ(sdk->AdView().placement, "revive") << "the first ad stays on screen";
  EXPECT_EQ(log.Starting("W java: show").size(), 2u);
  const auto messages = Run(*sdk, S::kVideoSeconds + S::kEndCardSeconds);
  EXPECT_EQ(Methods(messages), (std::vector<std::string>{
      R"(onVideoAdFinished {"isSkipped":false})", "onShowVideoAdEnd"})) << "only the first video reports";
}

// Goes through the countdown, the wait and the close of an interstitial that does not end by
// itself. Presses that do not fit the current state return false, and the two made during the
// countdown are also logged as warnings.
TEST_F(StandInSdkTest, WindowedInterstitialWaitsForTheCloseButton) {
  auto sdk = Make(StandInAdMode::Ready, StandInClosing::WaitForPress);
  Run(*sdk, S::kLoadSeconds);
  sdk->CallStatic("showInterstitalAd", {std::string("default")});
  Drain(*sdk);
  Run(*sdk, 2);
  StandInAdView view = sdk->AdView();
  EXPECT_EQ(view.screen, StandInScreen::Interstitial);
  EXPECT_NEAR(view.countdownSeconds, S::kInterstitialSeconds - 2, 1e-6);
  EXPECT_FALSE(view.closeEnabled);
  test::LogCapture log;
  EXPECT_FALSE(sdk->PressClose()) << "the close button is not there during the countdown";
  EXPECT_FALSE(sdk->PressSkip()) << "an interstitial has no skip button";
  EXPECT_EQ(log.Starting("W java: ").size(), 2u);

  EXPECT_TRUE(Run(*sdk, 60).empty()) << "it stays until closed";
  view = sdk->AdView();
  // The countdown stops at zero instead of going negative, although 60 more seconds have passed.
  EXPECT_EQ(view.countdownSeconds, 0);
  EXPECT_TRUE(view.closeEnabled);
  EXPECT_TRUE(sdk->PressClose());
  // No tick lies between the press and this drain, so the press itself must queue the finish
  // message.
  EXPECT_EQ(Methods(Drain(*sdk)), (std::vector<std::string>{R"(onInterstitialAdFinished {"channelName":"standin"})"}));
  EXPECT_EQ(sdk->AdView().screen, StandInScreen::None);
  EXPECT_FALSE(sdk->PressClose()) << "nothing left to close";
}

// Covers both ways out of a windowed video: a skip, which reports no reward and closes at once,
// and a full watch, which reports the reward and then waits on the end card.
TEST_F(StandInSdkTest, WindowedVideoCanBeSkippedOrClosedAfterTheEnd) {
  auto sdk = Make(StandInAdMode::Ready, StandInClosing::WaitForPress);
  Run(*sdk, S::kLoadSeconds);

  sdk->CallStatic("showRewardVideoAd", {std::string("revive")});
  Drain(*sdk);
  Run(*sdk, 4);
  EXPECT_TRUE(sdk->AdView().skipEnabled);
  EXPECT_NEAR(sdk->AdView().countdownSeconds, S::kVideoSeconds - 4, 1e-6);
  EXPECT_FALSE(sdk->PressClose()) << "no close button while the video plays";
  EXPECT_TRUE(sdk->PressSkip());
  // One press gives both messages, so the caller gets the same pair as from a full watch, with
  // isSkipped set to true.
  EXPECT_EQ(Methods(Drain(*sdk)), (std::vector<std::string>{R"(onVideoAdFinished {"isSkipped":true})", "onShowVideoAdEnd"}));

  // The next video starts loading when the skipped one closes, so a full load time is needed
  // before the second show.
  Run(*sdk, S::kLoadSeconds);
  sdk->CallStatic("showRewardVideoAd", {std::string("skin")});
  Drain(*sdk);
  // Only the reward message may arrive, however long the test waits; the closing message belongs
  // to the button press checked at the end.
  EXPECT_EQ(Methods(Run(*sdk, S::kVideoSeconds + 30)), (std::vector<std::string>{R"(onVideoAdFinished {"isSkipped":false})"}));
  const StandInAdView view = sdk->AdView();
  EXPECT_EQ(view.screen, StandInScreen::VideoEndCard) << "the end card waits for the close button";
  EXPECT_TRUE(view.closeEnabled);
  EXPECT_FALSE(view.skipEnabled);
  EXPECT_FALSE(sdk->PressSkip()) << "too late to skip: the reward is earned";
  EXPECT_TRUE(sdk->PressClose());
  EXPECT_EQ(Methods(Drain(*sdk)), (std::vector<std::string>{"onShowVideoAdEnd"}));
}

TEST_F(StandInSdkTest, VideoProgressRunsFromNothingToFullAsTheVideoPlays) {
  auto sdk = Make(StandInAdMode::Ready, StandInClosing::WaitForPress);
  Run(*sdk, S::kLoadSeconds);
  EXPECT_EQ(sdk->AdView().videoProgress, 0.0) << "no video on screen";
  sdk->CallStatic("showRewardVideoAd", {std::string("revive")});
  Drain(*sdk);
  EXPECT_NEAR(sdk->AdView().videoProgress, 0.0, 1e-9) << "just started";
  // Checked at a quarter, half and three quarters of the video, then on the end card.
  double last = 0;
  for (double part : {0.25, 0.5, 0.75}) {
    SCOPED_TRACE(part);
    // Takes the time played from the countdown, so each round runs only the missing part. At 0.5 a
    // quarter has been played already and one more quarter is run.
    const double played = S::kVideoSeconds - sdk->AdView().countdownSeconds;
    Run(*sdk, S::kVideoSeconds * part - played);
    EXPECT_NEAR(sdk->AdView().videoProgress, part, 1e-6);
    EXPECT_GT(sdk->AdView().videoProgress, last);
    last = sdk->AdView().videoProgress;
  }
  // Longer than the quarter that is left. The end card waits for a press, so the surplus cannot
  // close it.
  Run(*sdk, S::kVideoSeconds);
  ASSERT_EQ(sdk->AdView().screen, StandInScreen::VideoEndCard);
  EXPECT_EQ(sdk->AdView().videoProgress, 1.0) << "the end card shows a full bar";
  EXPECT_TRUE(sdk->PressClose());
  EXPECT_EQ(sdk->AdView().videoProgress, 0.0) << "closed: no bar";
}

TEST_F(StandInSdkTest, BannerShowRemoveAndQuery) {
  auto sdk = Make(StandInAdMode::Ready);
  const NativeArgs bottom = {std::string("bottom")}, top = {std::string("top")};
  // The request is remembered while the banner loads: no second show call is made before the
  // banner appears.
  sdk->CallStatic("showBannerAd", bottom);
  EXPECT_EQ(Ask(*sdk, "isShowBannerAd", bottom), 0) << "asked for, but not loaded yet";
  Run(*sdk, S::kLoadSeconds);
  EXPECT_EQ(Ask(*sdk, "isShowBannerAd", bottom), 1) << "appears once loaded";
  EXPECT_EQ(Ask(*sdk, "isShowBannerAd", top), 0) << "not shown at another placement";
  EXPECT_TRUE(sdk->AdView().bannerShown);
  EXPECT_EQ(sdk->AdView().bannerPlacement, "bottom");

  sdk->CallStatic("removeBannerAd", top);
  EXPECT_EQ(Ask(*sdk, "isShowBannerAd", bottom), 1) << "removing another placement keeps it";
  sdk->CallStatic("removeBannerAd", bottom);
  EXPECT_EQ(Ask(*sdk, "isShowBannerAd", bottom), 0);
  EXPECT_FALSE(sdk->AdView().bannerShown);
  EXPECT_EQ(sdk->AdView().bannerPlacement, "");

  // No tick between show and query, so the removal above did not make the banner load again.
  sdk->CallStatic("showBannerAd", top);
  EXPECT_EQ(Ask(*sdk, "isShowBannerAd", top), 1) << "once loaded, a banner shows at once";
  EXPECT_TRUE(Drain(*sdk).empty()) << "banners send no messages";
}

// Uses two SDKs one after the other on the same folder. The file is read after both are destroyed,
// so nothing can be left in a write buffer.
TEST_F(StandInSdkTest, AnalyticsGoToMemoryAndToJsonLines) {
  {
    auto sdk = Make(StandInAdMode::Ready);
    sdk->Tick(2.5);
    sdk->CallStatic("trackEvent", {std::string("Pomelix_LevelPass"), std::string(R"({"level":"3"})")});
    sdk->CallStatic("trackEvent", {std::string("Wheel"), std::string("{}")});
    test::LogCapture log;
    // This text is neither JSON nor valid UTF-8, so it tests the fallback to plain text and the
    // repair of bad bytes together.
    sdk->CallStatic("trackEvent", {std::string("Odd"), std::string("not json \xff")});
    EXPECT_EQ(log.Starting("W java: trackEvent Odd").size(), 1u) << "unreadable parameters are logged";

    ASSERT_EQ(sdk->AnalyticsEvents().size(), 3u);
    EXPECT_EQ(sdk->AnalyticsEvents()[0].name, "Pomelix_LevelPass");
    EXPECT_EQ(sdk->AnalyticsEvents()[0].params, R"({"level":"3"})");
    // One tick of 2.5, which a double holds exactly, so no tolerance is needed.
    EXPECT_EQ(sdk->AnalyticsEvents()[0].time, 2.5);
    EXPECT_EQ(sdk->AnalyticsEvents()[2].params, "not json \xff") << "memory keeps exactly what was sent";
  }
  {
    auto sdk = Make(StandInAdMode::Ready);
    sdk->CallStatic("trackEvent", {std::string("Common_EnterGame"), std::string(R"({"name":"Pomelix_"})")});
  }
  const auto lines = ReadLines(dir_ / S::kAnalyticsFile);
  ASSERT_EQ(lines.size(), 4u) << "a second run appends";
  const auto first = nlohmann::json::parse(lines[0]);
  // The JSON library reads a brace list of pairs that start with a string as an object. The
  // expected params are thus the object {"level":"3"}, not the text that was sent.
  EXPECT_EQ(first, (nlohmann::json{{"time", 2.5}, {"event", "Pomelix_LevelPass"}, {"params", {{"level", "3"}}}}));
  EXPECT_EQ(nlohmann::json::parse(lines[1])["params"], nlohmann::json::object());
  const auto odd = nlohmann::json::parse(lines[2]);  // throws if the bad bytes broke the line
  // JSON text has to be UTF-8, so the byte ff is written as the replacement character U+FFFD,
  // whose three bytes are ef bf bd. The copy in memory keeps the original byte.
  EXPECT_EQ(odd["params"], "not json \xef\xbf\xbd") << "non-JSON parameters are kept as text";
  EXPECT_EQ(nlohmann::json::parse(lines[3])["event"], "Common_EnterGame");
}

TEST_F(StandInSdkTest, FifosInPlaceOfItsFilesAreNeverOpened) {
  // Opening a FIFO for writing waits for a reader: the game would hang at its first event.
  auto sdk = Make(StandInAdMode::Ready);
  // Must come after Make, because mkfifo needs the folder to exist, and before the first event,
  // because it fails when the analytics file is already there.
  ASSERT_EQ(::mkfifo((dir_ / S::kAnalyticsFile).c_str(), 0644), 0);
  fs::path temp = dir_ / S::kNotificationsFile;
  // Appends to the file name itself; the slash operator would have made .tmp an entry inside it.
  temp += ".tmp";
  ASSERT_EQ(::mkfifo(temp.c_str(), 0644), 0);
  test::LogCapture log;
  sdk->CallStatic("trackEvent", {std::string("First"), std::string("{}")});
  sdk->CallStatic("trackEvent", {std::string("Second"), std::string("{}")});
  EXPECT_EQ(sdk->AnalyticsEvents().size(), 2u) << "events stay in memory";
  EXPECT_EQ(log.Starting("E java: " + (dir_ / S::kAnalyticsFile).string() + " is not a regular file").size(), 1u)
      << "said once, not at every event";
  sdk->CallStatic("scheduleNotification", {60, std::string("tips"), std::string("Pomelix"), 1});
  std::ifstream in(dir_ / S::kNotificationsFile);
  EXPECT_EQ(nlohmann::json::parse(in, nullptr, false).size(), 1u) << "the leftover in the temporary's place was replaced";
}

TEST_F(StandInSdkTest, NotificationsFileFollowsScheduleAndUnschedule) {
  auto sdk = Make(StandInAdMode::Ready);
  const fs::path file = dir_ / S::kNotificationsFile;
  EXPECT_FALSE(fs::exists(file)) << "nothing is written before the first change";
  // Moves the clock off zero, so that the expected scheduledAt of 4.0 proves the time was
  // recorded.
  sdk->Tick(4);
  sdk->CallStatic("scheduleNotification", {25920, std::string("tips1"), std::string("Pomelix"), 1});
  sdk->CallStatic("scheduleNotification", {86400, std::string("tips2"), std::string("Pomelix"), 2});

  // Opens the file anew on each call, so it sees the current content even after the file has been
  // replaced. Broken JSON throws and fails the test.
  auto read = [&] {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
  };
  const nlohmann::json expected = nlohmann::json::array({
      {{"delaySeconds", 25920}, {"alertText", "tips1"}, {"alertAction", "Pomelix"}, {"badgeNumber", 1}, {"scheduledAt", 4.0}},
      {{"delaySeconds", 86400}, {"alertText", "tips2"}, {"alertAction", "Pomelix"}, {"badgeNumber", 2}, {"scheduledAt", 4.0}},
  });
  EXPECT_EQ(read(), expected);
  ASSERT_EQ(sdk->Notifications().size(), 2u);
  EXPECT_EQ(sdk->Notifications()[1].badgeNumber, 2);

  sdk->CallStatic("unscheduleNotification", {});
  // Unscheduling leaves a file with an empty array rather than deleting it, so a reader can still
  // parse it.
  EXPECT_EQ(read(), nlohmann::json::array());
  EXPECT_TRUE(sdk->Notifications().empty());
  sdk->CallStatic("scheduleNotification", {60, std::string("again"), std::string("Pomelix"), 1});
  EXPECT_EQ(read().size(), 1u) << "the file is replaced, not appended to";

  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_NE(entry.path().extension(), ".tmp") << "no temporary file is left behind";
  }
}

// A call with a wrong name, result kind or argument list. The kind selects which of the three call
// functions is used, and logged is a part of the error line that must appear.
struct BadCall {
  const char* method;
  NativeArgs args;
  NativeResultKind kind;
  const char* logged;
  const char* reason;
};

TEST_F(StandInSdkTest, CallsThatWouldFailOnADeviceAreLoggedAndIgnored) {
  const BadCall rows[] = {
      {"showRewardedAd", {std::string("revive")}, NativeResultKind::Void, "no method showRewardedAd",
          "a misspelt method does not exist"},
      {"getVersion", {}, NativeResultKind::Int, "getVersion returns String, called for int", "wrong result kind"},
      {"isRewardVideoReady", {}, NativeResultKind::Void, "returns int, called for void", "an int method called as void"},
      {"trackEvent", {std::string("LevelPass"), 3}, NativeResultKind::Void, "takes (String, String), called with (String, int)",
          "an int where the SDK takes a string"},
      {"scheduleNotification", {60, std::string("t"), std::string("a")}, NativeResultKind::Void,
          "takes (int, String, String, int), called with (int, String, String)", "an argument missing"},
      {"isPad", {std::string("extra")}, NativeResultKind::Int, "takes (), called with (String)", "an argument too many"},
  };
  for (const BadCall& row : rows) {
    SCOPED_TRACE(row.reason);
    // A new SDK and a new log capture for each row, so the error count and the empty records below
    // belong to that row alone.
    auto sdk = Make(StandInAdMode::Ready);
    // Ads are loaded first, so that a refusal comes from the call's shape and not from an ad that
    // is not ready.
    sdk->Tick(S::kLoadSeconds);
    test::LogCapture log;
    switch (row.kind) {
      case NativeResultKind::Void: sdk->CallStatic(row.method, row.args); break;
      // A refused call still returns a neutral value of the requested type.
      case NativeResultKind::Int: EXPECT_EQ(sdk->CallStaticReturnInt(row.method, row.args), 0); break;
      case NativeResultKind::String: EXPECT_EQ(sdk->CallStaticReturnStr(row.method, row.args), ""); break;
    }
    const auto errors = log.Starting("E java: ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(row.logged), std::string::npos) << errors[0];
    EXPECT_TRUE(sdk->AnalyticsEvents().empty());
    EXPECT_TRUE(sdk->Notifications().empty());
    EXPECT_TRUE(Drain(*sdk).empty());
  }
}

TEST_F(StandInSdkTest, BadTimeStepsAreIgnored) {
  auto sdk = Make(StandInAdMode::Ready);
  sdk->Tick(0.5);
  test::LogCapture log;
  // Adding NaN or infinity would ruin the clock for good, and a negative step would run it
  // backwards. Each is dropped with one warning.
  for (double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) sdk->Tick(bad);
  EXPECT_EQ(sdk->Time(), 0.5);
  EXPECT_EQ(log.Starting("W java: stand-in SDK ignores").size(), 3u);
  // Zero is a valid step that leaves the clock where it is.
  sdk->Tick(0);
  EXPECT_EQ(sdk->Time(), 0.5);
}

TEST_F(StandInSdkTest, UnusableDataFolderKeepsRecordsInMemory) {
  fs::create_directories(dir_);
  const fs::path blocker = dir_ / "file";
  // The temporary stream closes at the end of the statement, so a regular file is in place before
  // the SDK starts. No folder can be created below a file, whatever rights the test runs with.
  std::ofstream(blocker) << "x";
  test::LogCapture log;
  // Built directly because Make always passes dir_, and after the capture because the error is
  // logged during construction.
  StandInSdk sdk(StandInSdkOptions{blocker / "data", StandInAdMode::Ready, StandInClosing::Auto});
  EXPECT_EQ(log.Starting("E java: cannot create data folder").size(), 1u);
  sdk.CallStatic("trackEvent", {std::string("Wheel"), std::string("{}")});
  sdk.CallStatic("scheduleNotification", {60, std::string("t"), std::string("a"), 1});
  EXPECT_EQ(sdk.AnalyticsEvents().size(), 1u);
  EXPECT_EQ(sdk.Notifications().size(), 1u);
}

// Unknown text gives nullopt instead of some default mode, so the caller can tell a mistyped value
// from a real one.
TEST(StandInAdModeTest, ParsesTheRunnersValues) {
  EXPECT_EQ(ParseStandInAdMode("ready"), StandInAdMode::Ready);
  EXPECT_EQ(ParseStandInAdMode("none"), StandInAdMode::None);
  EXPECT_EQ(ParseStandInAdMode("skip"), StandInAdMode::Skip);
  EXPECT_EQ(ParseStandInAdMode("Ready"), std::nullopt) << "values are lower case, as on the command line";
  EXPECT_EQ(ParseStandInAdMode(""), std::nullopt);
}

}  // namespace
}  // namespace engine
