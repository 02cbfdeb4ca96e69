/*
 * Drives the dialogs shown around a level: revive, pause, fail, help, the newbie guide and the
 * settings. A test opens a dialog through its CreateAndPop, lets game time pass with Frames or
 * Seconds, and presses buttons by their path under the canvas. Results are read from the
 * callbacks, the dialog stack, the texts and objects on screen, the recorded scene loads and the
 * calls made to the Java side. Tables of rows often run on one open dialog, so there the order of
 * the rows matters.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/i18n/Localization.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/FailComponent.h"
#include "screens/HelpComponent.h"
#include "screens/NewbieComponent.h"
#include "screens/PauseComponent.h"
#include "screens/PomelixDebugComponent.h"
#include "screens/ReviveComponent.h"
#include "screens/SettingComponent.h"
#include "tests/screens/ScreensFixture.h"

using screenstest::ScreensFixture;

namespace {

// Adds recorders for a dialog's answer and for banner calls to the shared screens fixture.
class LevelDialogs : public ScreensFixture {
 public:
  void SetUp() override {
    ScreensFixture::SetUp();
    UseTerms();
  }
  // The answers in the order they came. Comparing the whole list checks the value and that it was
  // given once; an empty list means no answer yet.
  std::vector<std::string> reports;
  // The callback writes into this fixture through this, so it must not be called after the test
  // has ended.
  std::function<void(bool)> Report() {
    return [this](bool v) { reports.push_back(v ? "true" : "false"); };
  }
  // Filters out other bridge calls but keeps the order, so a show followed by a removal can be
  // compared as a list. An entry is the method, a space and its arguments, such as showBannerAd
  // ["bottom"].
  std::vector<std::string> BannerCalls() {
    std::vector<std::string> out;
    for (const auto& c : bridge->Calls()) {
      if (c.method == "showBannerAd" || c.method == "removeBannerAd") out.push_back(c.method + " " + servicestest::Args(c));
    }
    return out;
  }
};

}  // namespace

// [SECTION] revive

TEST_F(LevelDialogs, ReviveCountsDownThreeTwoOneZeroAndClosesByItselfReportingFalse) {
  ReviveComponent::CreateAndPop(Report());
  struct Row {
    const char* why;
    double at;  // seconds after opening
    const char* shown;
  };
  const Row rows[] = {{"just opened", 0.1, "3"}, {"after one second", 1.1, "2"}, {"after two", 2.1, "1"},
                      {"the last second", 3.5, "0"}};
  double now = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // The row's time counts from the opening, so just the difference is waited: 0.1, 1.0, 1.0 and
    // then 1.4 seconds.
    Seconds(r.at - now);
    now = r.at;
    EXPECT_EQ(TextAt("Canvas/ReviveView/Panel/Ring/Count"), r.shown);
    EXPECT_TRUE(reports.empty());
  }
  // Pressed at 3.5 seconds. With no video to show, the countdown must go on, which the close about
  // half a second later proves.
  Click("Canvas/ReviveView/Panel/BtnContinue");  // no video ready: only the sound
  EXPECT_EQ(Stack(), std::vector<std::string>{"ReviveView"});
  // Brings the time to about 4.1 seconds, past the end of the second in which "0" is shown.
  Seconds(0.6);
  EXPECT_EQ(reports, std::vector<std::string>{"false"});
  EXPECT_TRUE(Stack().empty());
  Seconds(2);
  EXPECT_EQ(reports.size(), 1u) << "reported once";
}

TEST_F(LevelDialogs, ASkippedReviveVideoFreezesTheCountdownUntilTheCloseButton) {
  // The ad mode is set first, so that the press below finds a video that will be skipped.
  UseSdk(engine::StandInAdMode::Skip);
  ReviveComponent::CreateAndPop(Report());
  Seconds(1.2);
  Click("Canvas/ReviveView/Panel/BtnContinue");
  auto* revive = Top<ReviveComponent>();
  ASSERT_NE(revive, nullptr);
  EXPECT_TRUE(revive->stopped);
  // Kept for comparison after the wait. Fifteen seconds is far longer than the whole countdown, so
  // an unchanged value shows that it stood still.
  const float left = revive->time;
  Seconds(15);  // the video runs, is skipped, and the gate answers false
  // Shows that the press really asked for a video, under the name "revive".
  EXPECT_EQ(Pomelix::StoreMan::Instance()->rewardVideoName, "revive");
  EXPECT_EQ(Stack(), std::vector<std::string>{"ReviveView"});
  EXPECT_FLOAT_EQ(revive->time, left);
  EXPECT_TRUE(reports.empty());
  // The skipped video gave no answer, so the close button has to deliver the false.
  Click("Canvas/ReviveView/BtnClose");
  EXPECT_EQ(reports, std::vector<std::string>{"false"});
}

TEST_F(LevelDialogs, AWatchedReviveVideoClosesReportingTrue) {
  UseSdk(engine::StandInAdMode::Ready);
  ReviveComponent::CreateAndPop(Report());
  Click("Canvas/ReviveView/Panel/BtnContinue");
  // Waits for the answer instead of a fixed time, and stops the test if none arrives within the
  // limit.
  ASSERT_TRUE(RunUntil([&] { return !reports.empty(); }, 20));
  EXPECT_EQ(reports, std::vector<std::string>{"true"});
  EXPECT_TRUE(Stack().empty());
}

// [SECTION] pause and fail

TEST_F(LevelDialogs, PauseRunsItsActionWhileOpenThenCloses) {
  struct Row {
    const char* why;
    const char* button;
    const char* ran;
  };
  const Row rows[] = {{"resume", "Canvas/PauseView/Panel/BtnResume", "resume"},
                      {"restart", "Canvas/PauseView/Panel/BtnRestart", "restart"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    std::vector<std::string> ran;
    // The stack size at the moment of the call is added to the name: "resume1" means that the
    // dialog was still open when its action ran. The lambdas hold ran by reference, so the dialog
    // must be closed before this round ends.
    PauseComponent::CreateAndPop([&] { ran.push_back("resume" + std::to_string(Stack().size())); },
                                 [&] { ran.push_back("restart" + std::to_string(Stack().size())); });
    Frames(1);
    Click(r.button);
    EXPECT_EQ(ran, std::vector<std::string>{std::string(r.ran) + "1"}) << "the action runs before the close";
    EXPECT_TRUE(Stack().empty());
  }
}

TEST_F(LevelDialogs, PauseHomeRestoresTheTimeScaleAndLoadsTheSelection) {
  // Stands for a game halted under the pause dialog. A scale left at 0 would carry over into the
  // scene loaded next.
  engine::Time::SetTimeScale(0);
  PauseComponent::CreateAndPop(nullptr, nullptr);
  Frames(1);
  Click("Canvas/PauseView/Panel/BtnHome");
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(loadedScenes, std::vector<std::string>{"SelectScene"});
}

TEST_F(LevelDialogs, FailClosesBeforeRestartingAndHomeLoadsTheTitleMenu) {
  std::vector<size_t> openAtRestart;
  // Records how many dialogs are open when the restart runs. Zero is expected, the reverse of the
  // pause dialog, which closes after its action.
  FailComponent::CreateAndPop([&] { openAtRestart.push_back(Stack().size()); });
  Frames(1);
  Click("Canvas/FailView/Panel/BtnRestart");
  EXPECT_EQ(openAtRestart, std::vector<size_t>{0});
  // No restart action is needed, as this round uses the home button.
  FailComponent::CreateAndPop(nullptr);
  Frames(1);
  Click("Canvas/FailView/Panel/BtnHome");
  EXPECT_TRUE(Stack().empty());
  // The exact list also shows that the restart above loaded no scene by itself.
  EXPECT_EQ(loadedScenes, std::vector<std::string>{"Pomelix_MenuScene"});
}

TEST_F(LevelDialogs, PauseAndFailShowTheBottomBannerWhileOpen) {
  // The two lambdas have different types; std::function gives them a common one, so the loop can
  // run over both.
  for (auto open : {std::function<void()>([] { PauseComponent::CreateAndPop(nullptr, nullptr); }),
                    std::function<void()>([] { FailComponent::CreateAndPop(nullptr); })}) {
    bridge->ClearCalls();
    open();
    Frames(2);
    EXPECT_EQ(BannerCalls(), std::vector<std::string>{R"(showBannerAd ["bottom"])"});
    Dialogs().CloseAll();
    // No frame runs after CloseAll, so the removal must be sent during the close itself.
    EXPECT_EQ(BannerCalls(), (std::vector<std::string>{R"(showBannerAd ["bottom"])", R"(removeBannerAd ["bottom"])"}));
  }
}

// [SECTION] help and newbie

TEST_F(LevelDialogs, HelpStartsTurningLeftAndFlipsEveryThreeSeconds) {
  HelpComponent::CreateAndPop();
  Frames(2);
  auto* help = Top<HelpComponent>();
  ASSERT_NE(help, nullptr);
  struct Row {
    const char* why;
    double wait;
    bool left;
    const char* tips;
  };
  // The waits add up on the same dialog, so the checks fall about 0.5, 3.5 and 6.5 seconds after
  // opening, well clear of the flips at 3 and 6.
  const Row rows[] = {{"the first page", 0.5, true, "Swipe left to steer left"},
                      {"three seconds on", 3.0, false, "Swipe right to steer right"},
                      {"and back", 3.0, true, "Swipe left to steer left"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    Seconds(r.wait);
    EXPECT_EQ(help->leftRotation, r.left);
    EXPECT_EQ(TextAt("Canvas/HelpView/Panel/Tips"), r.tips);
    // The arrows change in diagonal pairs: left-down with right-up while turning left, left-up
    // with right-down while turning right.
    EXPECT_EQ(help->ndLeftDown->activeSelf(), r.left);
    EXPECT_EQ(help->ndRightUp->activeSelf(), r.left);
    EXPECT_EQ(help->ndLeftUp->activeSelf(), !r.left);
    EXPECT_EQ(help->ndRightDown->activeSelf(), !r.left);
    const float before = help->ndControl->transform().localEulerAngles().z;
    // Three frames at 60 a second are 0.05 seconds, which at 200 degrees a second makes a turn of
    // 10 degrees.
    Frames(3);
    float turn = help->ndControl->transform().localEulerAngles().z - before;
    // Undoes the jump where the angle wraps: from 355 to 5 the difference is -350, and adding 360
    // gives the real turn of 10.
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    EXPECT_NEAR(turn, (r.left ? 10.0f : -10.0f), 0.1f) << "200 degrees a second, counter-clockwise when left";
  }
  Click("Canvas/HelpView/BtnClose");
  // Longer than the three seconds between flips, so a flip still pending would come due within
  // this wait.
  Seconds(4);  // the flip was stopped with the dialog
  EXPECT_TRUE(Stack().empty());
}

TEST_F(LevelDialogs, NewbieShowsThreePagesAndTheThirdNextCloses) {
  NewbieComponent::CreateAndPop();
  Frames(1);
  auto* guide = Top<NewbieComponent>();
  ASSERT_NE(guide, nullptr);
  EXPECT_FLOAT_EQ(guide->sceneObject().transform().localScale().x, 1) << "opened without the scale animation";
  // Pages count from 1, and the number also picks the sprite and the term: page 2 shows "guide_2"
  // and the text of "newbie_2". The press at the end of a round moves on; the third one closes the
  // dialog, so guide is not used after it.
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    ASSERT_EQ(guide->index, page);
    EXPECT_EQ(guide->image->sprite->name, "guide_" + std::to_string(page));
    EXPECT_EQ(TextAt("Canvas/NewbieView/Panel/Text"), engine::Localization::Translate("newbie_" + std::to_string(page)));
    for (int dot = 1; dot <= 3; ++dot) {
      // Exactly one dot is lit, the one of the current page.
      EXPECT_EQ(ActiveAt("Canvas/NewbieView/Panel/Dots/On" + std::to_string(dot)), dot == page);
    }
    Click("Canvas/NewbieView/Panel/BtnNext");
  }
  EXPECT_TRUE(Stack().empty());
}

// [SECTION] settings

TEST_F(LevelDialogs, SettingsShowTheSwitchesAndTheVersion) {
  // The version answer and the stored music switch are set before opening, so the dialog can show
  // them from the start. Sound and vibration are not set here and are expected to be on.
  bridge->SetStringAnswer("getVersion", "2.4.1");
  engine::Prefs::SetInt("music_on", 0);
  SettingComponent::CreateAndPop();
  Frames(1);
  EXPECT_TRUE(ActiveAt("Canvas/SettingView/Panel/Sound/On"));
  EXPECT_FALSE(ActiveAt("Canvas/SettingView/Panel/Sound/Off"));
  EXPECT_FALSE(ActiveAt("Canvas/SettingView/Panel/Music/On"));
  EXPECT_TRUE(ActiveAt("Canvas/SettingView/Panel/Music/Off"));
  EXPECT_TRUE(ActiveAt("Canvas/SettingView/Panel/Vibrate/On"));
  EXPECT_EQ(TextAt("Canvas/SettingView/Panel/Version"), "v2.4.1");
}

TEST_F(LevelDialogs, SwitchesFlipAndTheMusicPausesAndResumes) {
  // Music has to be playing first, or the switch would have nothing to pause.
  AudioPlayer::Instance()->PlayMusicByKey("wheel_bg", true);
  Frames(1);
  ASSERT_TRUE(MusicPlaying("wheel_bg"));
  SettingComponent::CreateAndPop();
  Frames(1);
  struct Row {
    const char* why;
    const char* button;
    bool music, effect, vibrate;
  };
  const Row rows[] = {
      {"music off pauses what plays", "Canvas/SettingView/Panel/Music", false, true, true},
      {"music on resumes it", "Canvas/SettingView/Panel/Music", true, true, true},
      {"sound off", "Canvas/SettingView/Panel/Sound", true, false, true},
      {"vibration off", "Canvas/SettingView/Panel/Vibrate", true, false, false},
      {"sound on again", "Canvas/SettingView/Panel/Sound", true, true, false},
  };
  // The rows build on each other, and all three switches are checked after a press, so one that
  // changes its neighbour is caught. Turning the sound back on in the last row, for example, must
  // leave vibration off.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    Click(r.button);
    EXPECT_EQ(AudioPlayer::IsMusicOn(), r.music);
    EXPECT_EQ(AudioPlayer::IsEffectOn(), r.effect);
    EXPECT_EQ(AudioPlayer::IsVibrateOn(), r.vibrate);
    EXPECT_EQ(MusicPlaying("wheel_bg"), r.music);
    EXPECT_EQ(ActiveAt("Canvas/SettingView/Panel/Music/On"), r.music);
    EXPECT_EQ(ActiveAt("Canvas/SettingView/Panel/Sound/On"), r.effect);
    EXPECT_EQ(ActiveAt("Canvas/SettingView/Panel/Vibrate/Off"), !r.vibrate);
  }
}

TEST_F(LevelDialogs, TheLanguageSwitchRelabelsWhatIsOnScreenAndIsStored) {
  engine::Localization::SetLanguage("Chinese");
  SettingComponent::CreateAndPop();
  Frames(1);
  struct Row {
    const char* why;
    const char* button;  // pressed first; nullptr for none
    const char* language;
    const char* sound;   // the Sound row's caption then
    const char* title;   // the dialog's title then
  };
  const Row rows[] = {
      {"opened in Chinese", nullptr, "Chinese", "音效", "设置"},
      {"English chosen", "Canvas/SettingView/Panel/Language/BtnEnglish", "English", "Sound", "Settings"},
      {"English again changes nothing", "Canvas/SettingView/Panel/Language/BtnEnglish", "English", "Sound", "Settings"},
      {"back to Chinese", "Canvas/SettingView/Panel/Language/BtnChinese", "Chinese", "音效", "设置"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    if (r.button) Click(r.button);
    Frames(1);
    EXPECT_EQ(engine::Localization::CurrentLanguage(), r.language);
    // The first row presses nothing; its language was set directly and not through the switch, so
    // the stored value is checked just after a press.
    if (r.button) {
      EXPECT_EQ(engine::Prefs::GetString("language"), r.language);
    }
    // The conversion to std::string makes this compare the text; two plain char pointers would be
    // compared by address.
    EXPECT_EQ(ActiveAt("Canvas/SettingView/Panel/Language/BtnChinese/On"), std::string(r.language) == "Chinese");
    EXPECT_EQ(ActiveAt("Canvas/SettingView/Panel/Language/BtnEnglish/On"), std::string(r.language) == "English");
    EXPECT_EQ(TextAt("Canvas/SettingView/Panel/Sound/Label"), r.sound);
    EXPECT_EQ(TextAt("Canvas/SettingView/Title/Label"), r.title);
  }
  EXPECT_EQ(Stack(), std::vector<std::string>{"SettingView"}) << "the dialog stays open";
}

TEST_F(LevelDialogs, ContactAsksForAFeedbackMailAndTheDialogStays) {
  AppConstant::FeedBackEmail = "help@example.invalid";
  SettingComponent::CreateAndPop();
  Frames(1);
  Click("Canvas/SettingView/Panel/BtnContact");
  const auto calls = bridge->CallsTo("sendEmail");
  ASSERT_EQ(calls.size(), 1u);
  // The arguments are the address, the subject and the body, in that order.
  EXPECT_EQ(servicestest::Args(calls[0]), R"(["help@example.invalid","Pomelix Feedback","Tell us what you think:"])");
  EXPECT_EQ(Stack(), std::vector<std::string>{"SettingView"});
}

TEST_F(LevelDialogs, OnlySevenQuickTapsOnTheVersionOpenTheLevelPanel) {
  struct Row {
    const char* why;
    int taps;
    double gap;  // seconds between taps
    bool opens;
  };
  // Seven taps 0.2 seconds apart span a little over a second, at 1.0 apart more than six, so the
  // second and third rows differ in speed alone.
  const Row rows[] = {{"six taps are not enough", 6, 0.2, false},
                      {"seven quick taps", 7, 0.2, true},
                      {"seven slow taps", 7, 1.0, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // The row before may have left the level panel open on top of the settings; both must go, or
    // Top would find the old panel.
    Dialogs().CloseAll();
    SettingComponent::CreateAndPop();
    Frames(1);
    for (int i = 0; i < r.taps; ++i) {
      Click("Canvas/SettingView/Panel/Version");
      Seconds(r.gap);
    }
    EXPECT_EQ(Top<Pomelix::PomelixDebugComponent>() != nullptr, r.opens);
  }
}
