/*
 * Tests the wheel at two levels. The WheelDriver tests step a bare Wheel by hand through
 * MoveByFrame and read the angle back, covering the target formula, the ease and the end of a
 * spin. The WheelDialog tests pop the whole PomelixWheelComponent with queued random draws and
 * follow a spin through landing, reward dialog, credit and close callback. Both rest on the same
 * arithmetic: the row with id n lies at 60 * (n - 1) degrees, and a five-second spin is over after
 * about 4.59 seconds. Weights and draws must be in place before the dialog opens, because opening
 * it draws and spins at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/ConfigMan.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "flow/StoreMan.h"
#include "screens/PomelixWheelComponent.h"
#include "screens/Wheel.h"
#include "tests/screens/ScreensFixture.h"

using Pomelix::ConfigMan;
using Pomelix::ItemType;
using Pomelix::PomelixWheelComponent;
using Pomelix::RewardConfig;
using screenstest::ScreensFixture;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// The ease the driver must follow: the Bezier's y at parameter x.
float Polynomial(float x) { return -0.24f * x + 3.78f * x * x - 2.54f * x * x * x; }

/// A driver turning its own object, stepped by hand (no engine frames run).
class WheelDriver : public servicestest::GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    target = engine::SceneObject::Create("WheelPicture");
    // The driver sits on a different object from the picture it turns, so Z() has to read the
    // target and not the Wheel's own transform.
    wheel = engine::SceneObject::Create("wheel")->AddComponent<Wheel>();
    wheel->InitWith(target, 60);
  }
  /// Steps until the spin ends (at most 10 s); returns the seconds it took.
  float RunSpin(float dt = kFrame) {
    float t = 0;
    // The cap makes a spin that never ends show up as a failed expectation in the caller instead
    // of a hang.
    while (wheel->IsRotating() && t < 10) {
      wheel->MoveByFrame(dt);
      t += dt;
    }
    return t;
  }
  // Reads back within one turn: a rest at -1320 shows as 120 here, while lastRotation keeps the
  // unwrapped value.
  float Z() const { return target->transform().localEulerAngles().z; }

  engine::SceneObject* target = nullptr;
  Wheel* wheel = nullptr;
};

}  // namespace

// The rows fit (t mod 360) - 360 * (floor(t / 360) + 1). For 1140 that is 60 - 4 * 360 = -1380;
// for 1000 it is 280 - 3 * 360 = -800. Negative angles are clockwise, so the wheel makes one whole
// turn more than t holds, less the remainder.
TEST_F(WheelDriver, TargetAnglesAreAbsoluteAndReachedClockwise) {
  struct Row {
    const char* why;
    float t;
    float target;
  };
  const Row rows[] = {
      {"id 1: four whole turns back to 0", 1080, -1440},
      {"id 2: ends at 60 degrees", 1140, -1380},
      {"id 4: ends at 180 degrees", 1260, -1260},
      {"id 6: ends at 300 degrees", 1380, -1140},
      {"not a sector multiple: floor taken before multiplying", 1000, -800},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    EXPECT_FLOAT_EQ(Wheel::TargetFor(r.t), r.target);
  }
}

TEST_F(WheelDriver, IdOneFromRestThenIdFourFromWhereItStopped) {
  int ends = 0;
  wheel->Rotate(5, 1080, 60, [&] { ++ends; });
  EXPECT_FLOAT_EQ(wheel->startRotation, 0);
  EXPECT_FLOAT_EQ(wheel->movement, -1440);
  RunSpin();
  EXPECT_EQ(ends, 1);
  EXPECT_FLOAT_EQ(wheel->lastRotation, -1440);
  EXPECT_NEAR(std::fmod(Z() + 360.0f, 360.0f), 0.0f, 1e-3f);

  // Movement is target minus start, -1260 - 0. Starting from the unwrapped -1440 instead would
  // give +180, a half turn counter-clockwise.
  wheel->Rotate(5, 1260, 60, [&] { ++ends; });
  EXPECT_FLOAT_EQ(wheel->GetTargetRotation(), -1260);
  EXPECT_FLOAT_EQ(wheel->startRotation, 0) << "the rest after four whole turns reads as 0, not 360";
  EXPECT_FLOAT_EQ(wheel->movement, -1260);
  RunSpin();
  EXPECT_EQ(ends, 2);
  EXPECT_NEAR(Z(), 180.0f, 1e-3f);
}

// Polynomial() is a cubic Bezier with the y control values 0, -0.08, 1.1 and 1 multiplied out. The
// negative second value gives the wind-up below 0, and the third, above 1, gives the overshoot
// near the end.
TEST_F(WheelDriver, EaseIsTheBezierYAtTheParameter) {
  struct Row {
    const char* why;
    float x;
    float y;
  };
  const Row rows[] = {
      {"starts at 0", 0, 0},
      {"lowest point of the wind-up", 0.0328f, -0.003895f},
      {"half way", 0.5f, 0.5075f},
      {"reaches 1 here", 0.91736f, 1.0f},
      {"overshoot peak", 0.9593f, 1.00602f},
      {"ends at 1", 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    EXPECT_NEAR(wheel->DefaultEasyFunction(r.x), r.y, 2e-5f);
  }
  // Solving the curve's x for the time (a CSS-style ease) would give other values everywhere.
  for (int i = 0; i <= 100; ++i) {
    const float x = i / 100.0f;
    ASSERT_NEAR(wheel->DefaultEasyFunction(x), Polynomial(x), 1e-5f) << "x = " << x;
  }
}

// The ease first reaches 1 at x = 0.91736, which is 4.587 s of the 5, so the callback comes in the
// 276th frame, at 4.6 s. The 400 frames run on to 6.7 s to show that it isn't called again. The
// target is 120 - 1440 = -1320.
TEST_F(WheelDriver, FiveSecondSpinEndsOnceAtAbout4_59SecondsExactlyOnTarget) {
  int ends = 0;
  float endedAt = -1;
  float clock = 0;
  wheel->Rotate(5, 1080 + 60 * 2, 60, [&] {
    ++ends;
    endedAt = clock;
  });
  for (int i = 0; i < 400; ++i) {
    // The clock moves before the step so that the callback, which runs inside MoveByFrame, reads
    // the end of its own frame.
    clock += kFrame;
    wheel->MoveByFrame(kFrame);
  }
  EXPECT_EQ(ends, 1);
  EXPECT_NEAR(endedAt, 4.59f, 0.02f);
  EXPECT_FALSE(wheel->IsRotating());
  EXPECT_FLOAT_EQ(wheel->lastRotation, -1320) << "the overshoot is never shown";
  EXPECT_NEAR(Z(), 120.0f, 1e-3f);
}

TEST_F(WheelDriver, FirstFramesTurnBackwardsThenClockwise) {
  wheel->Rotate(5, 1080, 60, nullptr);
  int backwardFrames = 0;
  float highest = 0;
  for (int i = 0; i < 20; ++i) {
    wheel->MoveByFrame(kFrame);
    if (wheel->lastRotation > 0) ++backwardFrames;
    highest = std::max(highest, wheel->lastRotation);
  }
  EXPECT_GE(backwardFrames, 5) << "a short counter-clockwise wind-up";
  EXPECT_GT(highest, 4.0f);
  EXPECT_LT(highest, 6.0f) << "of a few degrees (0.0039 of 1440)";
  EXPECT_LT(wheel->lastRotation, 0) << "then the clockwise turn";
}

TEST_F(WheelDriver, ASecondRotateWhileSpinningIsIgnored) {
  int ends = 0;
  wheel->Rotate(5, 1080, 60, [&] { ++ends; });
  wheel->MoveByFrame(1);
  // Adds 10 rather than 1 so that the final count tells which callback ran: 1 is the first alone,
  // 10 the second, 11 both.
  wheel->Rotate(5, 1260, 60, [&] { ends += 10; });
  EXPECT_FLOAT_EQ(wheel->GetTargetRotation(), -1440);
  RunSpin();
  EXPECT_EQ(ends, 1);
}

// The ease is about 0.985 at x = 0.88 and 0.9987 at x = 1.004, so neither step sees a value of 1
// or more. The spin must therefore also end on elapsed time, and it must still snap to the exact
// target.
TEST_F(WheelDriver, AFrameLongerThanTheEndWindowStillEndsTheSpin) {
  // From 0.88 of the time a 0.6 s frame lands past 1.0, where the curve is below 1 again.
  int ends = 0;
  wheel->Rotate(5, 1080, 60, [&] { ++ends; });
  wheel->MoveByFrame(4.4f);
  EXPECT_TRUE(wheel->IsRotating());
  wheel->MoveByFrame(0.62f);
  EXPECT_EQ(ends, 1);
  EXPECT_FLOAT_EQ(wheel->lastRotation, -1440);
}

// [SECTION] the wheel dialog

namespace {

class WheelDialog : public ScreensFixture {
 public:
  void SetUp() override {
    ScreensFixture::SetUp();
    UseTerms();
  }
  /// The wheel table's weights replaced (the rows stay the shipped ones otherwise).
  void Weights(std::initializer_list<int> weights) {
    // Call this before Open(), which draws while the dialog is popping. at() throws on more
    // weights than rows; with fewer, the remaining rows keep their weights.
    auto& rows = ConfigMan::Instance()->wheelConfigList;
    size_t i = 0;
    for (int w : weights) rows.at(i++)->probability = w;
  }
  /// Opens the wheel with the next integer draws queued: one per skin row (the skin offered),
  /// then the reward draw r.
  PomelixWheelComponent* Open(int r, std::function<void(bool)> close = nullptr) {
    engine::Random::QueueInts({0, r});
    PomelixWheelComponent::CreateAndPop(nullptr, std::move(close));
    return Top<PomelixWheelComponent>();
  }
  /// Screen position of a sector's icon.
  glm::vec2 IconAt(PomelixWheelComponent* w, int row) {
    // Lays out first, since positions read after a turn could otherwise be stale. The row is the
    // zero-based index, so id - 1.
    Ui().UpdateLayout();
    return engine::RectTransform::Of(w->wheelIcons.at(static_cast<size_t>(row))->sceneObject())->screenCenter();
  }
};

}  // namespace

// The first row whose running sum exceeds the draw wins. Here the sums are 10, 30, 60, 80, 95 and
// 100, so 29 falls under 30 and 30 under 60. When no sum exceeds the draw, the first row is the
// fallback.
TEST_F(WheelDialog, WeightedDrawWalksTheRowsByRunningSum) {
  struct Row {
    const char* why;
    std::vector<int> weights;
    int r;
    int id;
  };
  const Row rows[] = {
      {"29 is still inside 10 + 20", {10, 20, 30, 20, 15, 5}, 29, 2},
      {"30 starts the third row", {10, 20, 30, 20, 15, 5}, 30, 3},
      {"99 is the last of 100", {10, 20, 30, 20, 15, 5}, 99, 6},
      {"0 is the first row", {10, 20, 30, 20, 15, 5}, 0, 1},
      {"weights summing to 60 leave 60..99 to the first row", {10, 20, 30, 0, 0, 0}, 70, 1},
  };
  PomelixWheelComponent* w = Open(0);
  ASSERT_NE(w, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    auto& table = w->wheelList;
    for (size_t i = 0; i < table.size(); ++i) table[i]->probability = row.weights[i];
    // Cleared so that the logged number can't come from the opening draw or an earlier row.
    logLines.clear();
    engine::Random::QueueInts({row.r});
    ASSERT_EQ(w->GetRandomWheel()->id, row.id);
    EXPECT_TRUE(Logged("I randomNum:" + std::to_string(row.r)));
  }
}

TEST_F(WheelDialog, ASpinLandsItsRowUnderThePointerAndCreditsItWhenTheRewardCloses) {
  struct Row {
    const char* why;
    int r;
    int id;
    int diamonds;
  };
  const Row rows[] = {
      {"the first sector: four whole turns", 10, 1, 100},
      {"the third sector: 120 degrees past the rest", 50, 3, 200},
      {"the fourth sector: half a turn more", 70, 4, 500},
      {"the fifth sector: 240 degrees past the rest", 80, 5, 150},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // Rebuilds the fixture for each row, so that diamonds, log and dialog stack start afresh and
    // the checks for 0 diamonds and an empty stack hold.
    TearDown();
    SetUp();
    // Running sums 30, 40, 65, 75, 95 and 100: the draws 10, 50, 70 and 80 pick the ids 1, 3, 4
    // and 5.
    Weights({30, 10, 25, 10, 20, 5});
    int closes = 0;
    bool reported = false;
    PomelixWheelComponent* w = Open(row.r, [&](bool wheeled) {
      ++closes;
      reported = wheeled;
    });
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Logged("I random wheel id:" + std::to_string(row.id)));
    const std::vector<std::string> tracked = Tracked();
    EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "Pomelix_Wheel {}"), 1);
    Frames(2);
    EXPECT_TRUE(MusicPlaying("wheel_bg"));
    EXPECT_FALSE(ActiveAt("Canvas/WheelView/BtnClose")) << "a paid spin cannot be closed away";
    EXPECT_FALSE(w->btnVideo->interactable);
    // Five seconds of frames cover the end of the spin at about 4.6 s, so the stop sound is
    // counted and the music has ended by the next check.
    const int stops = CountPlays("wheel_stop", 60 * 5);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(MusicPlaying("wheel_bg"));
    const glm::vec2 centre = engine::RectTransform::Of(*w->ndWheel)->screenCenter();
    const glm::vec2 drawn = IconAt(w, row.id - 1);
    EXPECT_NEAR(drawn.x, centre.x, 1.0f) << "the drawn row's icon stands under the pointer";
    // The pointer is at the top: the drawn icon shares the wheel's centre x, and no other icon
    // stands higher.
    for (int i = 0; i < 6; ++i) EXPECT_LE(IconAt(w, i).y, drawn.y + 0.5f);
    // Landing alone credits nothing; the diamonds come when the reward dialog closes.
    EXPECT_EQ(Player().diamonds, 0);
    Seconds(0.8);
    CloseRewardDialog();
    EXPECT_EQ(Player().diamonds, row.diamonds);
    EXPECT_TRUE(ActiveAt("Canvas/WheelView/BtnClose")) << "after the reward the wheel offers another spin";
    EXPECT_TRUE(w->btnVideo->interactable);
    EXPECT_EQ(closes, 0);
    Click("Canvas/WheelView/BtnClose");
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(reported);
    EXPECT_TRUE(Stack().empty());
  }
}

// One tick for each 60 degrees travelled: 1440 / 60 = 24 and 1260 / 60 = 21. The exact counts also
// show that the wind-up of a few degrees adds no tick.
TEST_F(WheelDialog, EverySectorEdgeThatPassesThePointerTicks) {
  struct Row {
    const char* why;
    int r;
    int ticks;
  };
  const Row rows[] = {
      {"1440 degrees pass 24 edges", 10, 24},
      {"1260 degrees pass 21 edges", 70, 21},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TearDown();
    SetUp();
    Weights({30, 10, 25, 10, 20, 5});
    ASSERT_NE(Open(row.r), nullptr);
    EXPECT_EQ(CountPlays("wheel_pin", 60 * 6), row.ticks);
  }
}

TEST_F(WheelDialog, ASkinRowOffersASkinOrBecomesFiveHundredDiamondsForTheRun) {
  Weights({30, 10, 25, 10, 20, 5});
  auto& rows = ConfigMan::Instance()->wheelConfigList;
  ASSERT_EQ(rows[1]->type, ItemType::SKIN);
  PomelixWheelComponent* w = Open(10);
  ASSERT_TRUE(rows[1]->skinConfig);
  EXPECT_FALSE(Pomelix::PlayerMan::Instance()->HasSkin(rows[1]->skinConfig->id));
  EXPECT_EQ(w->wheelNums[1]->text, "x1");
  w->Close();

  // With every skin claimed there is none left to offer, so the next opening rewrites the row.
  for (const auto& skin : ConfigMan::Instance()->skinConfigs) Pomelix::PlayerMan::Instance()->SetClaimedSkin(skin->id);
  w = Open(10);
  EXPECT_EQ(rows[1]->type, ItemType::DIAMOND) << "the loaded row itself changes";
  EXPECT_EQ(rows[1]->count, 500);
  EXPECT_EQ(rows[1]->image, "icon_coin");
  EXPECT_EQ(w->wheelNums[1]->text, "x500");
  ASSERT_TRUE(w->wheelIcons[1]->sprite);
  EXPECT_EQ(w->wheelIcons[1]->sprite->name, "icon_coin");
}

TEST_F(WheelDialog, ATrialSkinWonOnTheWheelEndsTwelveHoursAfterItIsCredited) {
  // All the weight on the second row makes any draw from 0 to 99 land there.
  Weights({0, 100, 0, 0, 0, 0});
  PomelixWheelComponent* w = Open(50);
  ASSERT_NE(w, nullptr);
  const int skin = ConfigMan::Instance()->wheelConfigList[1]->skinConfig->id;
  Seconds(5.8);
  CloseRewardDialog();
  EXPECT_TRUE(Pomelix::PlayerMan::Instance()->HasSkin(skin));
  EXPECT_EQ(Player().currentSkinId, skin);
  // 43200000 ms is 12 * 3600 * 1000. The sum starts at kStartMs although seconds of frames have
  // run, because frames don't move the wall clock here.
  EXPECT_EQ(Pomelix::PlayerMan::Instance()->GetSkinTime(skin), kStartMs + 43200000);
}

TEST_F(WheelDialog, AVideoBuysAnotherSpinOnlyWhenOneIsReadyAndNothingIsPending) {
  UseSdk(engine::StandInAdMode::Ready);
  Weights({30, 10, 25, 10, 20, 5});
  PomelixWheelComponent* w = Open(10);
  w->RewardedVideoClicked();  // while spinning: ignored
  EXPECT_EQ(LinesStarting("I random wheel id:").size(), 1u);
  Seconds(5.8);
  CloseRewardDialog();
  // A single draw is enough for the second spin, as the skin was picked at opening. 70 lies
  // between 65 and 75, which is id 4.
  engine::Random::QueueInts({70});
  Click("Canvas/WheelView/BtnVideo");
  ASSERT_TRUE(RunUntil([&] { return LinesStarting("I random wheel id:").size() == 2; }, 40));
  EXPECT_TRUE(Logged("I random wheel id:4"));
  EXPECT_TRUE(w->wheel->IsRotating());
  EXPECT_EQ(Pomelix::StoreMan::Instance()->rewardVideoName, "wheel_video");
}

// The click must not start a second draw, and the player must still be able to leave.
TEST_F(WheelDialog, NoVideoReadyMeansNoSpin) {
  UseSdk(engine::StandInAdMode::None);
  Weights({30, 10, 25, 10, 20, 5});
  PomelixWheelComponent* w = Open(10);
  Seconds(5.8);
  CloseRewardDialog();
  Click("Canvas/WheelView/BtnVideo");
  Seconds(1);
  EXPECT_FALSE(w->wheel->IsRotating());
  EXPECT_EQ(LinesStarting("I random wheel id:").size(), 1u);
  EXPECT_TRUE(ActiveAt("Canvas/WheelView/BtnClose"));
}
