#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/native/StandInSdk.h"
#include "engine/platform/StandInAdOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// The game's UI as a full-screen button under the stand-in's ads: any touch that reaches the
// game under an ad presses or clicks it.
class AdOverlay : public uitest::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    SceneObject* under = Make("Under", nullptr, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    under->AddComponent<Image>();
    game = under->AddComponent<Button>();
    game->AddListener([this] { ++gameClicks; });
    sdk = std::make_unique<StandInSdk>(StandInSdkOptions{{}, StandInAdMode::Ready, StandInClosing::WaitForPress});
    Engine::Get().AddSystem<StandInAdOverlay>([this] { return sdk.get(); });
    sdk->Tick(StandInSdk::kLoadSeconds);
  }
  void TearDown() override {
    Engine::Shutdown();  // the overlay goes before the stand-in it asks
    sdk.reset();
    UiFixture::TearDown();
  }

 public:
  // Public because the back test's table takes the address of these helpers as
  // &AdOverlay::ShowVideo, which a derived test class may not do with a protected member. The load
  // time is ticked on every call, so a loop can show one ad after another. A failed ASSERT leaves
  // only this helper, not the test that called it.
  void ShowVideo() {
    sdk->Tick(StandInSdk::kLoadSeconds);
    sdk->CallStatic("showRewardVideoAd", {std::string("shop")});
    ASSERT_EQ(sdk->AdView().screen, StandInScreen::RewardedVideo);
  }
  void ShowEndCard() {
    ShowVideo();
    sdk->Tick(StandInSdk::kVideoSeconds);
    ASSERT_EQ(sdk->AdView().screen, StandInScreen::VideoEndCard);
  }
  void ShowInterstitial() {
    sdk->Tick(StandInSdk::kLoadSeconds);
    sdk->CallStatic("showInterstitalAd", {std::string("default")});
    ASSERT_EQ(sdk->AdView().screen, StandInScreen::Interstitial);
  }
 protected:
  // Empties the queue, so each call gives only what came since the one before; tests also call it
  // just to discard older messages. A message with an argument reads "method arg", one without has
  // no trailing space.
  std::vector<std::string> Messages() {
    std::vector<NativeMessage> out;
    sdk->DrainMessages(out);
    std::vector<std::string> names;
    for (const NativeMessage& m : out) names.push_back(m.method + (m.arg.empty() ? "" : " " + m.arg));
    return names;
  }

  // One finger's steps: D down, M move, U up, C cancel, then `frames` frames of 1/60 s.
  struct Step {
    char op;
    glm::vec2 at;
    int frames;
  };
  // A step with 0 frames leaves its touch waiting, so the next step's touch lands in the same
  // frame: {D, 0}, {U, 2} is a tap within one frame. At 1/60 s a frame, 9 frames are 150 ms and
  // 300 are five seconds.
  void Play(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      const TouchPhase phase = s.op == 'D' ? TouchPhase::Began : s.op == 'M' ? TouchPhase::Moved
                             : s.op == 'U' ? TouchPhase::Ended : TouchPhase::Canceled;
      Input::InjectTouch(0, phase, s.at.x, s.at.y);
      for (int i = 0; i < s.frames; ++i) {
        Frame();
        // Latched after every frame, since a button pressed for a moment and released again would
        // look untouched at the end.
        gamePressed = gamePressed || game->isPressed();
      }
    }
  }
  // Takes a rectangle as x, y, width, height: {100, 40, 80, 20} gives {140, 50}.
  static glm::vec2 Centre(const glm::vec4& r) { return {r.x + r.z / 2, r.y + r.w / 2}; }

  std::unique_ptr<StandInSdk> sdk;
  Button* game = nullptr;
  int gameClicks = 0;
  bool gamePressed = false;
};

}  // namespace

TEST_F(AdOverlay, APressThatBeginsAndEndsOnSkipSkipsHoweverLongItLasts) {
  const glm::vec4 r = StandInAdOverlay::skipRect();
  // The edge point lies 4 units inside two sides of the button, so moving there must still count
  // as being on it.
  const glm::vec2 skip = Centre(r), edge{r.x + r.z - 4, r.y + 4}, beside{360, 640};
  struct Case {
    const char* why;
    std::vector<Step> steps;
    bool skipped;
  };
  const Case cases[] = {
      {"down and up inside one frame", {{'D', skip, 0}, {'U', skip, 2}}, true},
      {"held one frame", {{'D', skip, 1}, {'U', skip, 1}}, true},
      {"held 150 ms", {{'D', skip, 9}, {'U', skip, 1}}, true},
      {"held five seconds", {{'D', skip, 300}, {'U', skip, 1}}, true},
      {"wobbling inside the button", {{'D', skip, 3}, {'M', edge, 3}, {'M', skip, 3}, {'U', edge, 1}}, true},
      {"slid off and back before the release", {{'D', skip, 3}, {'M', beside, 3}, {'M', skip, 3}, {'U', skip, 1}}, true},
      {"released beside the button", {{'D', skip, 3}, {'M', beside, 3}, {'U', beside, 1}}, false},
      {"went down beside the button and slid onto it", {{'D', beside, 3}, {'M', skip, 3}, {'U', skip, 1}}, false},
      {"cancelled (focus lost) while held", {{'D', skip, 9}, {'C', skip, 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ShowVideo();
    // Drops whatever showing the ad queued, so that the exact comparison below sees only the
    // messages of the skip.
    Messages();
    gameClicks = 0;
    gamePressed = false;
    Play(c.steps);
    // Extra frames give a late click time to reach the game before it is checked.
    Frame(2);
    EXPECT_EQ(sdk->AdView().screen, c.skipped ? StandInScreen::None : StandInScreen::RewardedVideo);
    if (c.skipped) {
      EXPECT_EQ(Messages(), (std::vector<std::string>{"onVideoAdFinished {\"isSkipped\":true}", "onShowVideoAdEnd"}));
    }
    EXPECT_EQ(gameClicks, 0) << "the game under the ad saw the press";
    EXPECT_FALSE(gamePressed) << "the game under the ad saw the finger";
    // Cases that must not skip leave the video playing; it is closed here so the next case starts
    // without an ad.
    if (sdk->AdView().screen != StandInScreen::None) sdk->PressSkip();
  }
}

TEST_F(AdOverlay, TheEndCardsXClosesOnAHeldPressAndTheGameUnderItSeesNothing) {
  ShowEndCard();
  // Messages from the video itself are dropped, leaving only the one that closing the card sends.
  Messages();
  const glm::vec2 x = Centre(StandInAdOverlay::closeRect());
  // Down on X, held 150 ms; the ad closes at the release, which the game must not take as a tap.
  Play({{'D', x, 9}, {'U', x, 1}});
  EXPECT_EQ(sdk->AdView().screen, StandInScreen::None);
  EXPECT_EQ(Messages(), std::vector<std::string>{"onShowVideoAdEnd"});
  Frame(3);
  EXPECT_EQ(gameClicks, 0);
  EXPECT_FALSE(gamePressed);
  // The game takes the next touch as usual.
  Play({{'D', x, 1}, {'U', x, 1}});
  EXPECT_EQ(gameClicks, 1);
}

TEST_F(AdOverlay, AFingerThatWentDownBeforeTheAdIsCancelledForTheGameAndPressesNothing) {
  const glm::vec2 x = Centre(StandInAdOverlay::closeRect());
  // The finger goes down on the spot where X will appear, so only the time of the press, not its
  // place, can keep it from closing the card.
  Play({{'D', x, 2}});
  EXPECT_TRUE(game->isPressed());
  ShowEndCard();
  Frame();
  EXPECT_FALSE(game->isPressed()) << "the game still holds a finger the ad's view took";
  Play({{'U', x, 2}});
  EXPECT_EQ(gameClicks, 0);
  EXPECT_EQ(sdk->AdView().screen, StandInScreen::VideoEndCard) << "a finger that began under the game pressed X";
}

TEST_F(AdOverlay, TheInterstitialsXWorksOnceItsCountdownHasEnded) {
  ShowInterstitial();
  const glm::vec2 x = Centre(StandInAdOverlay::closeRect());
  Play({{'D', x, 9}, {'U', x, 1}});
  EXPECT_EQ(sdk->AdView().screen, StandInScreen::Interstitial) << "closed while still counting down";
  // Down while X is not there yet, up after it appeared: not a press of X.
  Play({{'D', x, 3}});
  // The countdown ends while the finger is still down, so X appears beneath it.
  sdk->Tick(StandInSdk::kInterstitialSeconds);
  Play({{'U', x, 2}});
  EXPECT_EQ(sdk->AdView().screen, StandInScreen::Interstitial);
  Play({{'D', x, 9}, {'U', x, 1}});
  EXPECT_EQ(sdk->AdView().screen, StandInScreen::None);
  EXPECT_EQ(gameClicks, 0);
}

TEST_F(AdOverlay, BackClosesAnAdThatMayCloseAndNeverReachesTheGameUnderAnAd) {
  struct Case {
    const char* why;
    void (AdOverlay::*show)();
    StandInScreen after;
    bool gameGetsBack;
  };
  const Case cases[] = {
      {"the end card closes as its X would", &AdOverlay::ShowEndCard, StandInScreen::None, false},
      {"a playing video stays and the game does not see back", &AdOverlay::ShowVideo, StandInScreen::RewardedVideo,
       false},
      {"an interstitial counting down stays", &AdOverlay::ShowInterstitial, StandInScreen::Interstitial, false},
      {"with no ad, back is the game's", nullptr, StandInScreen::None, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A null helper stands for the case with no ad on screen.
    if (c.show) (this->*c.show)();
    Input::PressBack();
    Input::BeginFrame();
    // The press stays visible even when an ad takes it; only ConsumeBack tells whether the game
    // may act on it.
    EXPECT_TRUE(Input::backPressed());
    EXPECT_EQ(Input::ConsumeBack(), c.gameGetsBack);
    EXPECT_FALSE(Input::ConsumeBack()) << "back taken twice";
    EXPECT_EQ(sdk->AdView().screen, c.after);
    if (sdk->AdView().screen == StandInScreen::RewardedVideo) sdk->PressSkip();
    // The interstitial ignores closing until its countdown has run out, so the time is ticked
    // first.
    if (sdk->AdView().screen == StandInScreen::Interstitial) {
      sdk->Tick(StandInSdk::kInterstitialSeconds);
      sdk->PressClose();
    }
  }
}
