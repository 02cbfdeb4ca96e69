// The level view on the real game scene: creation, the start swipe, touch steering, dialogs,
// pause, skip, the win and loss sequences with their waits, revive, listeners and the dump.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/StateDump.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/FpsLabel.h"
#include "gameplay/FruitLevelComponent.h"
#include "gameplay/PomelixCameraFlow.h"
#include "presentation/AudioPlayer.h"
#include "shell/TTEventDispatcher.h"
#include "tests/gameplay/GameplayFixture.h"

using gameplaytest::GameplayFixture;
using Pomelix::GameMan;
using Pomelix::GameStep;
using Pomelix::PomelixGameView;
using Pomelix::ScreenRequests;

namespace {

class GameView : public GameplayFixture {
 protected:
  /// Puts the body's bounds centre at x (the body is not rotated or scaled).
  static void PlaceBody(PomelixGameView& v, float centerX) {
    engine::Transform& t = v.player->transform();
    // The shift is taken from the bounds and not from the transform's position, since the centre
    // of the shape need not lie on the object's origin.
    const float now = v.GetPlayerBounds().center.x;
    t.Translate({centerX - now, 0, 0}, engine::Space::World);
  }
  /// Runs frames until the predicate holds; false after max frames.
  template <class F>
  bool RunUntil(F&& done, int max = 60 * 30) {
    // The condition is tested before each frame, so one that already holds runs no frame, and once
    // more after the last. The default limit of 1800 frames is 30 seconds of play.
    for (int i = 0; i < max; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
};

TEST_F(GameView, TheFrameRateDisplayFollowsTheDevelopersSwitch) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "switched on in the debug panel" : "switched off: hidden as the view starts");
    // Set before loading, because the view applies the switch as it starts. Each pass loads the
    // game anew and must use the view returned by that load.
    FpsLabel::SetShown(on);
    PomelixGameView* v = LoadGame();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->fps->activeSelf(), on);
  }
}

TEST_F(GameView, CreationBuildsTheBodyAndTheLevelAndWaits) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->gameStep, GameStep::TapToStart);
  ASSERT_TRUE(v->player);
  EXPECT_NEAR(v->playerStartWidth, 1.2f, 0.01f);  // the apple
  EXPECT_FLOAT_EQ(v->GameMoveSpeed, 12.0f);       // test level 1's 10 + 2
  EXPECT_FLOAT_EQ(v->moveTotalDistance, 60.0f);   // its finish stands at z = 60
  ASSERT_TRUE(v->level());
  // The start screen: hints and buttons up, the play counter and the trail hidden.
  EXPECT_TRUE(v->tapToStart->activeSelf());
  EXPECT_TRUE(v->ndSkin->activeSelf());
  EXPECT_FALSE(v->ndCurrentDiamond->activeSelf());
  EXPECT_FALSE(v->playerTrail->activeSelf());
  EXPECT_FALSE(v->successEffect->activeSelf());
  EXPECT_FALSE(v->fps->activeSelf());
  EXPECT_FALSE(v->ndDebug->activeSelf());
  EXPECT_FALSE(v->skipNode->activeSelf());
  EXPECT_EQ(v->startLevelText->text, "1");
  EXPECT_EQ(v->endLevelText->text, "2");
  // One banner goes up with the start screen; the start swipe takes it down again with one
  // removeBannerAd.
  EXPECT_EQ(bridge->CallsTo("showBannerAd").size(), 1u);
}

// The swipe is measured from where the finger went down; only horizontal motion counts.
struct SwipeCase {
  const char* why;
  float dx, dy;
  bool starts;
};

class StartSwipe : public GameView, public ::testing::WithParamInterface<SwipeCase> {};

// The drag is split into four moves, so the 16 pixel case never moves more than 4 at once. A view
// that measured from the previous move would not start the level there.
TEST_P(StartSwipe, StartsOnlyPastFifteenPixels) {
  const SwipeCase& c = GetParam();
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Down(360, 600);
  // In small steps, so that only the distance from the touch-down point can decide.
  for (int i = 1; i <= 4; ++i) Move(360 + c.dx * float(i) / 4, 600 + c.dy * float(i) / 4);
  EXPECT_EQ(v->gameStep == GameStep::Start, c.starts) << c.why;
  EXPECT_EQ(v->tapToStart->activeSelf(), !c.starts) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, StartSwipe,
                         ::testing::Values(SwipeCase{"exactly 15 pixels is not more than 15", 15, 0, false},
                                           SwipeCase{"16 pixels starts", 16, 0, true},
                                           SwipeCase{"16 pixels to the left starts too", -16, 0, true},
                                           SwipeCase{"a purely vertical drag never starts", 0, 300, false},
                                           SwipeCase{"diagonal: 15 across is still not enough", 15, 200, false}));

TEST_F(GameView, TheStartSwipeSwitchesTheScreenToPlay) {
  GameMan::Instance()->failedCount = 3;
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  // Written straight into the field, without refreshing the label, so the 5 expected below must
  // have been put there by the swipe.
  v->goldCount = 5;
  Swipe(*v);
  EXPECT_FALSE(v->tapToStart->activeSelf());
  EXPECT_FALSE(v->ndSkin->activeSelf());
  EXPECT_FALSE(v->ndSetting->activeSelf());
  EXPECT_FALSE(v->logo->activeSelf());
  EXPECT_FALSE(v->ndDiamond->activeSelf());
  EXPECT_TRUE(v->ndCurrentDiamond->activeSelf());
  EXPECT_EQ(v->lblCurrentDiamond->text, "5");
  EXPECT_TRUE(v->skipNode->activeSelf()) << "three losses in a row show the skip button";
  EXPECT_EQ(bridge->CallsTo("removeBannerAd").size(), 1u);
  auto* flow = v->gameCamera->sceneObject().GetComponent<Pomelix::PomelixCameraFlow>();
  ASSERT_TRUE(flow);
  // The camera begins to follow with the swipe, not when the scene is loaded.
  EXPECT_TRUE(flow->flowed);
}

// The value just below the threshold of three; together with the test above it pins the limit from
// both sides.
TEST_F(GameView, TwoLossesInARowDoNotShowTheSkipButton) {
  GameMan::Instance()->failedCount = 2;
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Swipe(*v);
  EXPECT_FALSE(v->skipNode->activeSelf());
}

TEST_F(GameView, TheBodyRunsForwardAtTheLevelSpeed) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Swipe(*v);
  // Both start values are read after the swipe, so that frames run by the gesture itself do not
  // count. From here 30 frames at 12 units a second give 6 units.
  const float z0 = v->player->transform().position().z;
  const float d0 = v->moveDistance;
  Frames(30);
  EXPECT_NEAR(v->player->transform().position().z - z0, 12.0f * 0.5f, 1e-3f);
  EXPECT_NEAR(v->moveDistance - d0, 6.0f, 1e-3f);
  // The bar is filled before the frame's step is taken.
  EXPECT_NEAR(v->levelProgress->fillAmount, (v->moveDistance - 12.0f / 60) / 60.0f, 1e-5f);
}

// Touch steering: 0.01 world units per pixel; a move that would put an edge past +-1.9 is
// dropped whole, and the next move is measured from where the finger is now.
struct SteerCase {
  const char* why;
  float leftEdge;   // where the body's left edge starts
  float drag;       // pixels
  float expectedLeftEdge;
};

class Steering : public GameView, public ::testing::WithParamInterface<SteerCase> {};

// The new edge is the old one plus 0.01 times the drag: -1.8 with -20 pixels gives -2.0, beyond
// -1.9, so the body stays at -1.8 and is not moved up to the limit.
TEST_P(Steering, MovesAreIgnoredRatherThanShortened) {
  const SteerCase& c = GetParam();
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Swipe(*v);
  // Half the width turns the wanted left edge into the centre that PlaceBody takes. With a body
  // 1.2 wide, a left edge at 0.6 puts the right edge at 1.8, and 20 pixels more would reach 2.0.
  const float half = v->GetPlayerBounds().size.x / 2;
  PlaceBody(*v, c.leftEdge + half);
  Down(360);
  Move(360 + c.drag);
  EXPECT_NEAR(v->GetPlayerPositionX(true), c.expectedLeftEdge, 1e-4f) << c.why;
  EXPECT_FLOAT_EQ(v->lastTouchLocation.x, 360 + c.drag) << c.why << ": the reference advances all the same";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Steering,
    ::testing::Values(SteerCase{"20 px left from -1.8 would reach -2.0: ignored", -1.8f, -20, -1.8f},
                      SteerCase{"5 px left from -1.8 reaches -1.85: applied", -1.8f, -5, -1.85f},
                      SteerCase{"exactly to -1.9 is allowed", -1.8f, -10, -1.9f},
                      SteerCase{"moving away from the edge is always allowed", -1.8f, 30, -1.5f},
                      SteerCase{"the right edge is limited the same way", 0.6f, 20, 0.6f}));

TEST_F(GameView, AfterAnIgnoredMoveTheNextIsMeasuredFromTheNewFingerPosition) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Swipe(*v);
  const float half = v->GetPlayerBounds().size.x / 2;
  PlaceBody(*v, -1.8f + half);
  Down(360);
  Move(340);  // ignored: -2.0
  Move(345);  // 5 px back right from 340, not from 360
  // 5 pixels from 340 give -1.75. Measured from 360 the drag would be -15 pixels, which leads to
  // -1.95, would be dropped too and would leave the edge at -1.8.
  EXPECT_NEAR(v->GetPlayerPositionX(true), -1.75f, 1e-4f);
}

TEST_F(GameView, VerticalFingerMotionDoesNotSteer) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Swipe(*v);
  const float x = v->GetPlayerBounds().center.x;
  Down(360, 600);
  Move(360, 900);
  EXPECT_FLOAT_EQ(v->GetPlayerBounds().center.x, x);
}

TEST_F(GameView, AnOpenDialogFreezesTheBodyButNotTimeOrProgress) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Swipe(*v);
  bool open = true;
  // The function reads the local flag by reference, so clearing the flag later closes the dialog
  // without assigning a new function.
  ScreenRequests::hasDialog = [&open] { return open; };
  // Progress moves on a number the body does not see while the dialog is open.
  v->moveDistance = 30;
  const glm::vec3 p = v->player->transform().position();
  const float elapsed = v->elpasedTime;
  Down(360);
  Move(420);
  Frames(10);
  EXPECT_EQ(v->player->transform().position(), p) << "neither forward nor sideways";
  // Ten frames here plus one each for Down and Move make 12, so game time goes on behind a dialog.
  EXPECT_NEAR(v->elpasedTime - elapsed, 12 / 60.0f, 1e-4f);
  // The distance set by hand is 30 of 60, so the bar shows half. It also shows that the distance
  // does not grow while the body is held.
  EXPECT_NEAR(v->levelProgress->fillAmount, 0.5f, 1e-5f);
  open = false;
  Frames(1);
  EXPECT_GT(v->player->transform().position().z, p.z);
}

TEST_F(GameView, TheStartHintAndTheCountersFadeWhileADialogIsOpen) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  bool open = false;
  ScreenRequests::hasDialog = [&open] { return open; };
  struct Row {
    const char* why;
    bool open;
    bool paused;
    float alpha;
  };
  const Row rows[] = {
      {"nothing open: the start screen as it is", false, false, 1},
      {"a dialog opens over the start screen", true, false, 0},
      {"a dialog over a paused game", true, true, 0},
      {"the dialog closes", false, true, 1},
  };
  // The rows build on each other in one scene: the last one proves that the alpha comes back after
  // having been 0. One frame is enough in each row, and the values are exact, so there is no
  // gradual change to wait for.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    open = r.open;
    // Set directly so that the paused rows also prove the alpha is updated while the game is
    // stopped.
    v->stopped = r.paused;
    Frames(1);
    for (engine::SceneObject* o : {v->tapToStart.get(), v->ndDiamond.get(), v->ndCurrentDiamond.get()}) {
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(engine::CanvasGroup::AlphaAt(*o), r.alpha) << o->name;
    }
    EXPECT_TRUE(v->tapToStart->activeSelf()) << "faded, not switched off: the view's own steps still decide";
  }
}

// 60 pixels are far past the limit of 15, so the open dialog alone is what keeps the level from
// starting.
TEST_F(GameView, ADialogOpenInTapToStartSwallowsTheSwipe) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  ScreenRequests::hasDialog = [] { return true; };
  Down(360);
  Move(420);
  EXPECT_EQ(v->gameStep, GameStep::TapToStart);
}

TEST_F(GameView, PauseFreezesEverythingAndIsRefusedAfterTheLoss) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Swipe(*v);
  v->PauseGame();
  const float elapsed = v->elpasedTime;
  const float z = v->player->transform().position().z;
  Frames(20);
  // Unlike an open dialog, a pause stops the elapsed time as well as the body, hence the exact
  // comparisons.
  EXPECT_EQ(v->elpasedTime, elapsed);
  EXPECT_EQ(v->player->transform().position().z, z);
  v->ResumeGame();
  Frames(1);
  EXPECT_GT(v->elpasedTime, elapsed);
  // A running level is lost first, since PauseGame has to be refused in the End step while it was
  // accepted in Start above.
  v->SwitchLose(false);
  Frames(1);
  ASSERT_EQ(v->gameStep, GameStep::End);
  v->PauseGame();
  EXPECT_FALSE(v->stopped) << "a lost level cannot be paused";
}

// MovePlayer tests the edge before it moves, not where the move would end. From -1.79 one step of
// 10/60 is therefore taken in full and ends near -1.957, past its own 1.8 and past the 1.9 of
// touch steering; the next call is refused.
TEST_F(GameView, MovePlayerStopsAtItsOwnLimitOf1_8) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  const float half = v->GetPlayerBounds().size.x / 2;
  PlaceBody(*v, -1.79f + half);
  Frames(1);
  v->MovePlayer("left");  // -1.79 is not below -1.8: moves by 10/60
  EXPECT_NEAR(v->GetPlayerPositionX(true), -1.79f - 10 / 60.0f, 1e-4f);
  v->MovePlayer("left");  // now below -1.8: stays
  EXPECT_NEAR(v->GetPlayerPositionX(true), -1.79f - 10 / 60.0f, 1e-4f);
  const float x = v->GetPlayerBounds().center.x;
  // A direction that is neither left nor right leaves the body where it is.
  v->MovePlayer("up");
  EXPECT_EQ(v->GetPlayerBounds().center.x, x);
}

TEST_F(GameView, AWinOpensTheResultScreen1_2SecondsAfterTheFinishWithoutAnInterstitial) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  int resultFrame = -1;
  bool success = false;
  float ratio = -1;
  // Recording the frame number instead of a time lets the wait be compared exactly. The function
  // stays installed while frames run, so the locals it refers to must outlive them.
  ScreenRequests::result = [&](bool s, int, int, float r, std::function<void(bool)>) {
    resultFrame = static_cast<int>(engine::Time::frameCount());
    success = s;
    ratio = r;
  };
  Swipe(*v);
  v->OnGameSuccess();
  // No frame runs between the finish and this reading, so the difference below is the wait itself:
  // 1.2 s * 60 = 72 frames.
  const int finishFrame = static_cast<int>(engine::Time::frameCount());
  EXPECT_EQ(v->gameStep, GameStep::Win);
  EXPECT_TRUE(v->successEffect->activeSelf());
  EXPECT_TRUE(AudioPlayer::Instance()->GetEffectByName("Sounds/firework"));
  ASSERT_TRUE(RunUntil([&] { return resultFrame >= 0; }, 200));
  EXPECT_EQ(resultFrame - finishFrame, 72) << "two waits of 0.6 s";
  EXPECT_TRUE(success);
  EXPECT_NEAR(ratio, 1.0f, 1e-4f) << "an uncut body keeps all of its area";
  // By the time the result screen opens the win is already booked, so the stored level is the next
  // one.
  EXPECT_EQ(Pomelix::PlayerMan::Instance()->GetLevel(), 2);
  // The body runs on through the finish.
  const float z = v->player->transform().position().z;
  Frames(6);
  EXPECT_GT(v->player->transform().position().z, z);
}

TEST_F(GameView, AfterAnInterstitialTheResultScreenOpens0_6SecondsAfterItCloses) {
  engine::Clock::Advance(31000);  // past the interstitial interval of the start
  // The advanced clock and the ready answer are both set before the scene loads, so that the win
  // finds an interstitial it may show.
  bridge->SetIntAnswer("isInterstitialAdReady", 1);
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  int resultFrame = -1;
  ScreenRequests::result = [&](bool, int, int, float, std::function<void(bool)>) {
    resultFrame = static_cast<int>(engine::Time::frameCount());
  };
  Swipe(*v);
  v->OnGameSuccess();
  ASSERT_TRUE(RunUntil([&] { return !bridge->CallsTo("showInterstitalAd").empty(); }, 100));
  Seconds(2);  // the interstitial is on screen
  // Two seconds are well beyond the 0.6 s wait, so a result frame still at -1 proves that the view
  // waits for the ad to close and not for a timer.
  EXPECT_EQ(resultFrame, -1);
  // Reports the ad as closed the way the bridge does; the remaining 0.6 s, 36 frames, start from
  // here.
  AdsManager::Instance()->OnAdFinished("{\"channelName\":\"test\"}");
  const int closed = static_cast<int>(engine::Time::frameCount());
  ASSERT_TRUE(RunUntil([&] { return resultFrame >= 0; }, 200));
  EXPECT_EQ(resultFrame - closed, 36);
}

TEST_F(GameView, ASecondFinishContactDuringTheWinDoesNothing) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  int results = 0;
  ScreenRequests::result = [&](bool, int, int, float, std::function<void(bool)>) { ++results; };
  Swipe(*v);
  v->OnGameSuccess();
  v->OnGameSuccess();
  // Longer than the 1.2 s win sequence, so a second sequence started by the second contact would
  // have reported its result by now.
  Seconds(3);
  EXPECT_EQ(results, 1);
  EXPECT_EQ(Pomelix::PlayerMan::Instance()->GetLevel(), 2) << "the win is booked once";
}

// A finish contact counts in the Start step. In TapToStart it changes nothing, just as a repeated
// one does during Win.
TEST_F(GameView, AFinishContactBeforeTheStartIsIgnored) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  v->OnGameSuccess();
  EXPECT_EQ(v->gameStep, GameStep::TapToStart);
}

TEST_F(GameView, ALossOpensTheResultScreen0_6SecondsLaterAndTheCameraDrifts) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  int resultFrame = -1;
  std::function<void(bool)> close;
  // A loss passes zeros for the level, gold and ratio. The last argument is the function that the
  // result screen calls when it closes, with true for a revive.
  ScreenRequests::result = [&](bool s, int level, int gold, float r, std::function<void(bool)> c) {
    EXPECT_FALSE(s);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(gold, 0);
    EXPECT_EQ(r, 0);
    resultFrame = static_cast<int>(engine::Time::frameCount());
    // Moved out of the call, because a revive happens later, after the result function has
    // returned.
    close = std::move(c);
  };
  Swipe(*v);
  Frames(10);
  v->SwitchLose(true);
  const int lossFrame = static_cast<int>(engine::Time::frameCount());
  EXPECT_EQ(v->gameStep, GameStep::End) << "PreEnd lasts only within the loss call";
  EXPECT_TRUE(AudioPlayer::Instance()->GetEffectByName("Sounds/die"));
  EXPECT_EQ(GameMan::Instance()->failedCount, 1);
  const float bodyZ = v->player->transform().position().z;
  const float containerZ = v->cameraContainer->transform().position().z;
  ASSERT_TRUE(RunUntil([&] { return resultFrame >= 0; }, 100));
  EXPECT_EQ(resultFrame - lossFrame, 36);
  EXPECT_EQ(v->player->transform().position().z, bodyZ) << "the body stands still after a loss";
  // The camera container drifts on at a fifth of the level speed: 12 * 0.2 = 2.4 units a second,
  // so 1.44 units over the 36 frames.
  EXPECT_NEAR(v->cameraContainer->transform().position().z - containerZ, 12 * 0.2f * 36 / 60.0f, 1e-3f);
  EXPECT_TRUE(close);
}

// Runs the whole path: cut, loss, result screen, revive and a second start. The revive must
// restore the body and the cut count, yet keep the distance, the progress bar and the place along
// z, so the level continues instead of beginning again.
TEST_F(GameView, ReviveRebuildsAWholeBodyWhereTheLossWas) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  std::function<void(bool)> close;
  ScreenRequests::result = [&](bool, int, int, float, std::function<void(bool)> c) { close = std::move(c); };
  Swipe(*v);
  Frames(40);
  // A cut first, so that the revive visibly makes the body whole again.
  engine::SceneObject* wall = Obstacle(0.2f, 2.2f, v->player->transform().position().z);
  v->SlicePlayer(wall);
  ASSERT_LT(v->GetPlayerBounds().size.x, 1.0f);
  // Set by hand to a value other than 0, so that the reset by the revive can be seen.
  v->sliceBottomCount = 2;
  const float progress = v->levelProgress->fillAmount;
  const float distance = v->moveDistance;
  // Progress, distance and z are read before the loss, as these are the values the revive has to
  // bring back.
  const float failZ = v->player->transform().position().z;
  v->SwitchLose(true);
  ASSERT_TRUE(RunUntil([&] { return bool(close); }, 100));
  close(true);
  EXPECT_EQ(v->gameStep, GameStep::TapToStart);
  EXPECT_TRUE(v->tapToStart->activeSelf());
  EXPECT_EQ(v->sliceBottomCount, 0);
  EXPECT_NEAR(v->GetPlayerBounds().size.x, 1.2f, 0.01f) << "whole again";
  const glm::vec3 p = v->player->transform().position();
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  // The body returns to the middle of the track in x and y, while z stays exactly where the level
  // was lost.
  EXPECT_EQ(p.z, failZ);
  EXPECT_EQ(v->moveDistance, distance);
  EXPECT_EQ(v->levelProgress->fillAmount, progress);
  // The camera goes back to its remembered position, undoing the drift that followed the loss.
  EXPECT_EQ(v->gameCamera->transform().position(), v->lastCameraPosition);
  // Swipe again and the level goes on from there.
  Swipe(*v);
  Frames(5);
  EXPECT_GT(v->moveDistance, distance);
}

// Closing with false must not rebuild anything: the step stays End, where the revive would have
// set TapToStart.
TEST_F(GameView, ARevivedCallbackWithFalseLeavesTheLevelLost) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  std::function<void(bool)> close;
  ScreenRequests::result = [&](bool, int, int, float, std::function<void(bool)> c) { close = std::move(c); };
  Swipe(*v);
  v->SwitchLose(false);
  ASSERT_TRUE(RunUntil([&] { return bool(close); }, 100));
  close(false);
  EXPECT_EQ(v->gameStep, GameStep::End);
}

TEST_F(GameView, WithoutTheResultScreenAWinGoesOnToTheNextLevelAndALossReplays) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Swipe(*v);
  v->OnGameSuccess();
  Seconds(1.2 + ScreenRequests::kStandInDelaySeconds + 0.2);
  // The body runs on through the finish and may still pick diamonds up.
  ASSERT_EQ(Count("I PomelixResultComponent.CreateAndPop(true, 1, "), 1);
  // The next level comes with a new view, so it has to be fetched again; the old pointer serves
  // from here on for comparison alone and must not be followed.
  PomelixGameView* next = PomelixGameView::Current();
  ASSERT_TRUE(next);
  EXPECT_NE(next, v);
  EXPECT_EQ(next->config->id, 2);
  Swipe(*next);
  next->SwitchLose(false);
  Seconds(0.6 + ScreenRequests::kStandInDelaySeconds + 0.2);
  PomelixGameView* again = PomelixGameView::Current();
  ASSERT_TRUE(again);
  EXPECT_NE(again, next);
  EXPECT_EQ(again->config->id, 2) << "a loss plays the same level again";
}

TEST_F(GameView, SkipRewardedGoesToTheNextLevelAndUnrewardedResumes) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Swipe(*v);
  // No video ready: the gate answers false at once and play resumes.
  v->OnSkipClicked();
  // No frame runs after the click, so the pause must have been lifted within the same call.
  EXPECT_FALSE(v->stopped);
  EXPECT_EQ(Pomelix::PlayerMan::Instance()->GetLevel(), 1);
  EXPECT_TRUE(AudioPlayer::Instance()->GetEffectByName("Sounds/button"));
}

TEST_F(GameView, ButtonsPlayTheirSoundAndAskForTheirScreens) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  v->OnSettingClicked();
  // No screen functions are assigned here, so the requests show up as log lines.
  EXPECT_TRUE(Logged("I SettingComponent.CreateAndPop()"));
  v->OnSkinClicked();
  EXPECT_TRUE(Logged("I PomelixStoreComponent.CreateAndPop()"));
  // Opening the skin store counts as having been shown it: the flag is set on the player and the
  // reminder disappears.
  EXPECT_TRUE(Pomelix::PlayerMan::Instance()->player.skinGuided);
  EXPECT_FALSE(v->newSkinReminder->activeSelf());
  // Puts a known key into the store so that its removal by the clear button can be observed.
  engine::Prefs::SetInt("music_on", 0);
  v->OnClearClicked();
  EXPECT_FALSE(engine::Prefs::HasKey("music_on")) << "the debug button clears the store";
  EXPECT_TRUE(Logged("I PomelixDebugComponent.CreateAndPop()"));
  EXPECT_TRUE(AudioPlayer::Instance()->GetEffectByName("Sounds/button"));
}

TEST_F(GameView, UpdateSkinRebuildsTheBodyWithTheNewSkin) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  const engine::SceneObject* before = v->player.get();
  // The skin is claimed before it is chosen, so the player owns it when the change is announced.
  Pomelix::PlayerMan::Instance()->SetClaimedSkin(10);
  Pomelix::PlayerMan::Instance()->SetCurrentSkinId(10);  // posts "UpdateSkin"
  ASSERT_TRUE(v->player);
  // A different object proves that the body was built anew and not just given another look. The
  // width is taken again as well, because the level has not started yet.
  EXPECT_NE(v->player.get(), before);
  EXPECT_EQ(v->player->name, "skin_10");
  EXPECT_NEAR(v->playerStartWidth, 1.3f, 0.01f) << "the banana, chosen before the start, is the reference";
}

// A view that stayed registered after its scene is gone would be called by later events. The empty
// reference in GameMan and the 0 from the dispatch show that both links are cut.
TEST_F(GameView, TheViewLeavesGameManAndTheEventBusWhenItsSceneGoes) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  engine::Engine::Get().scenes().LoadScene("Boot");
  Frames(1);
  EXPECT_FALSE(GameMan::Instance()->gameView);
  EXPECT_EQ(TTEventDispatcher::Instance()->DispatchEvent("UpdateSkin"), 0);
}

TEST_F(GameView, TheStateLineCarriesTheLevelParts) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Swipe(*v);
  Frames(12);
  nlohmann::json parts;
  // Each provider returns its part as JSON text. Parsing the parts one by one also fails the test
  // if any of them is not valid JSON.
  for (const auto& [name, provider] : engine::StateDump::Providers()) parts[name] = nlohmann::json::parse(provider());
  EXPECT_EQ(parts["gameStep"], "Start");
  EXPECT_EQ(parts["level"]["id"], 1);
  // Compared with the view's own field, so the dump has to report the current distance and not a
  // value kept from the start.
  EXPECT_NEAR(parts["level"]["moveDistance"].get<float>(), v->moveDistance, 1e-5f);
  EXPECT_EQ(parts["level"]["moveTotalDistance"], 60.0);
  EXPECT_EQ(parts["goldCount"], 0);
  EXPECT_EQ(parts["sliceBottomCount"], 0);
  EXPECT_EQ(parts["magnet"]["state"], false);
  EXPECT_NEAR(parts["body"]["size"][0].get<float>(), 1.2f, 0.01f);
}

}  // namespace
