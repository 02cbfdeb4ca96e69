// Obstacle and decoration behaviours: hammer, axe, sliding block, rotating parts, pop-ups,
// per-object gravity, stones, spinning pick-ups.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "gameplay/AxeComponent.h"
#include "gameplay/CustomGravity.h"
#include "gameplay/GoldRotate.h"
#include "gameplay/HammerComponent.h"
#include "gameplay/MoveComponent.h"
#include "gameplay/PomelixItemRotate.h"
#include "gameplay/RotateComponent.h"
#include "gameplay/RotateVelocityComponent.h"
#include "gameplay/StoneComponent.h"
#include "gameplay/SuddenUpComponent.h"
#include "tests/gameplay/GameplayFixture.h"

using gameplaytest::GameplayFixture;

namespace {

// Builds small scenes around one gameplay component at a time, runs a counted number of frames and
// checks the angle, height, speed or lifetime that results. Most tests create a bare scene object,
// add the component, write its public fields and only then run frames. Where a component exposes
// its rule as a function, the test also calls it directly, so the formula and the moving object
// are checked against each other. The pop-up tests are the exception: they need the loaded game
// scene, because the trigger is the distance to the player's body.
class Behaviours : public GameplayFixture {
 protected:
  // Brings the angle into -180 to 180, so that a swing to the left reads as -90 even if the
  // transform reports 270. One correction is enough for readings within a turn and a half of zero;
  // larger ones would stay out of range.
  static float AngleZ(const engine::SceneObject& o) {
    float z = o.transform().eulerAngles().z;
    if (z > 180) z -= 360;
    if (z < -180) z += 360;
    return z;
  }
};

// One hammer cycle with the start values: 0.6 s wait, slam 0.3 s (InQuad), rebound to 80 and
// back in 0.15 s each, rest 0.2 s, rise 0.3 s. Times are seconds after the cycle began.
struct HammerCase {
  const char* why;
  // Divides the time of the slam and of both rebound halves, but not the 0.6 s wait or the 0.2 s
  // rest: with 2 the slam still begins at 0.6 s and ends at 0.75 s.
  float fallSpeed;
  bool isLeft;
  float at;
  float angle;
};

class HammerCycle : public Behaviours, public ::testing::WithParamInterface<HammerCase> {};

// Checks the object's rotation and AngleAt for the same moment. If only the second check fails,
// the formula no longer matches what the running cycle does to the object.
TEST_P(HammerCycle, FollowsTheSlamAndRise) {
  const HammerCase& c = GetParam();
  engine::SceneObject* o = engine::SceneObject::Create("Hammer");
  auto* hammer = o->AddComponent<Pomelix::HammerComponent>();
  hammer->fallSpeed = c.fallSpeed;
  hammer->isLeft = c.isLeft;
  Frames(1);  // the cycle starts before the first Update
  // Rounded to the nearest frame, because a float product such as 0.9 * 60 may fall just under 54
  // and a plain cast would then lose a frame.
  Frames(static_cast<int>(std::lround(c.at * 60)));
  EXPECT_NEAR(AngleZ(*o), c.angle, 0.5f) << c.why;
  EXPECT_NEAR(hammer->AngleAt(engine::Time::time()), c.angle, 0.5f) << c.why << " (the planner's view)";
}

// The second-cycle case lies 1.25 s into its cycle, inside the rest from 1.2 to 1.4 s. In the
// rebound case OutQuad(2/3) is 1 - (1/3)^2 = 8/9, so the expected angle is about 81.1.
INSTANTIATE_TEST_SUITE_P(
    Cases, HammerCycle,
    ::testing::Values(HammerCase{"waiting before the slam", 1, false, 0.5f, 0},
                      HammerCase{"the slam ends at 90 degrees", 1, false, 0.9f, 90},
                      HammerCase{"rebound to 80", 1, false, 1.05f, 80},
                      HammerCase{"lands again", 1, false, 1.2f, 90},
                      HammerCase{"rests down", 1, false, 1.35f, 90},
                      HammerCase{"risen at the end of the 1.7 s cycle", 1, false, 1.7f, 0},
                      HammerCase{"the next cycle is down again", 1, false, 1.7f + 1.25f, 90},
                      HammerCase{"isLeft swings to -90", 1, true, 0.9f, -90},
                      HammerCase{"fallSpeed 2 slams in 0.15 s", 2, false, 0.75f, 90},
                      // 0.05 s into the 0.075 s rebound: 90 - 10 * OutQuad(2/3).
                      HammerCase{"and rebounds in 0.075 s", 2, false, 0.8f, 90 - 10 * (1 - 1 / 9.0f)},
                      HammerCase{"landing again 0.15 s after the slam", 2, false, 0.9f, 90}));

// The second sum is the wait of 0.6, slam and rebounds halved from 0.6 to 0.3, the unscaled rest
// of 0.2, and the rise doubled from 0.3 to 0.6 by an upSpeed of 0.5.
TEST_F(Behaviours, AHammerCycleLasts1_7SecondsWithTheStartValues) {
  Pomelix::HammerComponent hammer;
  EXPECT_FLOAT_EQ(hammer.CycleSeconds(), 1.7f);
  hammer.fallSpeed = 2;
  hammer.upSpeed = 0.5f;
  EXPECT_FLOAT_EQ(hammer.CycleSeconds(), 0.6f + 0.3f + 0.2f + 0.6f);
}

TEST_F(Behaviours, AHammerWithoutSpeedUsesTheStartSpeedInsteadOfStallingForEver) {
  engine::SceneObject* o = engine::SceneObject::Create("Hammer");
  auto* hammer = o->AddComponent<Pomelix::HammerComponent>();
  hammer->fallSpeed = 0;
  hammer->upSpeed = -1;
  Frames(1);
  // Both fields are bad, yet one warning covers them. It is logged by the end of the first frame,
  // when the replacement speeds are already in place.
  EXPECT_EQ(Count("W Hammer: HammerComponent speeds must be above 0; 1 used"), 1);
  EXPECT_FLOAT_EQ(hammer->CycleSeconds(), 1.7f);
  // 54 frames are 0.9 s, the end of the 0.6 s wait plus the 0.3 s slam at speed 1.
  Frames(54);
  EXPECT_NEAR(AngleZ(*o), 90, 0.5f) << "slams as with speed 1";
}

TEST_F(Behaviours, AHammerStopsWithItsObject) {
  engine::SceneObject* o = engine::SceneObject::Create("Hammer");
  o->AddComponent<Pomelix::HammerComponent>();
  engine::SceneObject* other = engine::SceneObject::Create("OtherHammer");
  auto* going = other->AddComponent<Pomelix::HammerComponent>();
  // Half a second in, both hammers are still in their first wait, so a count of 2 means one tween
  // per hammer.
  Frames(30);
  ASSERT_EQ(engine::tween::ActiveCount(), 2u) << "each hammer runs one cycle at a time";
  engine::Destroy(o);
  // Past the end of a cycle: a cycle left running would have touched the freed object and
  // started the next one.
  Frames(120);
  EXPECT_EQ(engine::tween::ActiveCount(), 1u) << "the destroyed hammer's cycle ended with it";
  // After about 2.5 s the surviving hammer is some 0.8 s into its second cycle, within the slam
  // from 0.6 to 0.9 s. That is why its angle must be above 0 below.
  EXPECT_NEAR(AngleZ(*other), going->AngleAt(engine::Time::time()), 0.5f) << "the other hammer goes on";
  EXPECT_GT(going->AngleAt(engine::Time::time()), 0.0f) << "caught mid-cycle, away from the rest angle";
}

// The axe swings between -maxAngle and +maxAngle; with speed 1 the period is 2 s.
struct AxeCase {
  double time;
  float angle;
};

class AxeSwing : public Behaviours, public ::testing::WithParamInterface<AxeCase> {};

// The axe is not attached to a scene object, so AngleAt has to work from the given time and the
// component's own fields alone.
TEST_P(AxeSwing, PingPongsAroundZ) {
  Pomelix::AxeComponent axe;
  EXPECT_NEAR(axe.AngleAt(GetParam().time), GetParam().angle, 1e-3f) << "at " << GetParam().time << " s";
}

INSTANTIATE_TEST_SUITE_P(Times, AxeSwing,
                         ::testing::Values(AxeCase{0, -90}, AxeCase{0.5, 0}, AxeCase{1, 90}, AxeCase{2, -90},
                                           AxeCase{3, 90}));

// 60 frames make one second, where the swing reaches +90. The 30 degrees around y are set first,
// so a component that overwrote all three angles would be caught.
TEST_F(Behaviours, TheAxeKeepsItsOtherAnglesAndFollowsGameTime) {
  engine::SceneObject* o = engine::SceneObject::Create("Axe");
  o->transform().SetEulerAngles({0, 30, 0});
  o->AddComponent<Pomelix::AxeComponent>();
  Frames(60);
  EXPECT_NEAR(engine::Time::time(), 1.0, 1e-6);
  EXPECT_NEAR(AngleZ(*o), 90, 0.01f);
  EXPECT_NEAR(o->transform().eulerAngles().y, 30, 0.01f);
}

TEST_F(Behaviours, ASlidingBlockTurnsAroundOncePastEitherEnd) {
  engine::SceneObject* o = engine::SceneObject::Create("Block");
  auto* move = o->AddComponent<Pomelix::MoveComponent>();
  move->moveSpeedX = 3;
  move->moveLeftX = 1;
  move->moveRightX = 1;
  float lo = 0, hi = 0;
  int turns = 0;
  float lastSpeed = 3;
  // 240 frames at 3 units a second are 12 units of travel. The first turn comes after about 1 unit
  // and the next ones about 2 units apart, which leaves room for the 4 turns asked for below.
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    const float x = o->transform().position().x;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
    if (move->moveSpeedX != lastSpeed) ++turns;
    lastSpeed = move->moveSpeedX;
  }
  const float step = 3 / 60.0f;
  EXPECT_GT(hi, 1.0f);
  EXPECT_LE(hi, 1.0f + step + 1e-4f) << "overshoots by one frame at most";
  EXPECT_LT(lo, -1.0f);
  EXPECT_GE(lo, -1.0f - step - 1e-4f);
  EXPECT_GE(turns, 4);
  // The rule itself: past the right end the speed turns negative, whatever its sign was.
  float speed = 2;
  // 1.01 is past the end at 1, so the speed flips to -2 first and the same call then moves by -2 *
  // 0.1, giving 0.81. The speed is changed through the argument.
  EXPECT_FLOAT_EQ(Pomelix::MoveComponent::Step(1.01f, speed, 0, 1, 1, 0.1f), 0.81f);
  EXPECT_EQ(speed, -2);
  speed = -2;
  Pomelix::MoveComponent::Step(1.0f, speed, 0, 1, 1, 0.1f);  // exactly at the end: not past it
  EXPECT_EQ(speed, -2);
}

TEST_F(Behaviours, RotatingPartsTurnByAFixedAnglePerFrame) {
  engine::SceneObject* a = engine::SceneObject::Create("A");
  a->AddComponent<Pomelix::RotateComponent>()->rotateSpeed = 2;
  engine::SceneObject* b = engine::SceneObject::Create("B");
  auto* rv = b->AddComponent<Pomelix::RotateVelocityComponent>();
  rv->rotateAxis = {1, 0, 0};
  rv->rotateSpeed = 3;
  engine::SceneObject* c = engine::SceneObject::Create("C");
  c->AddComponent<Pomelix::RotateVelocityComponent>()->rotateSpeed = 3;  // zero axis
  Frames(10);
  // Ten frames of 2 degrees around the down axis are -20 around y, which reads back as 340.
  EXPECT_NEAR(a->transform().eulerAngles().y, 360 - 20, 0.01f) << "around the down axis";
  EXPECT_NEAR(b->transform().eulerAngles().x, 30, 0.01f);
  // Compared exactly: a zero axis must leave the rotation untouched, whereas normalising a zero
  // vector would give not-a-number.
  EXPECT_EQ(c->transform().rotation(), glm::quat(1, 0, 0, 0));
}

// 20 degrees in 30 frames is 40 degrees a second, around z for the gold and around y for the item.
TEST_F(Behaviours, SpinningPickUpsTurnPerSecond) {
  engine::SceneObject* gold = engine::SceneObject::Create("Gold");
  gold->AddComponent<Pomelix::GoldRotate>();
  engine::SceneObject* item = engine::SceneObject::Create("Item");
  item->AddComponent<Pomelix::PomelixItemRotate>();
  Frames(30);
  EXPECT_NEAR(gold->transform().eulerAngles().z, 20, 0.01f);
  EXPECT_NEAR(item->transform().eulerAngles().y, 20, 0.01f);
}

// A pop-up starts just below the ground and rises once the body is strictly closer than its
// distance along z.
struct PopCase {
  const char* why;
  const char* tag;
  float height;
  float startY;
  float upY;
};

class PopUp : public Behaviours, public ::testing::WithParamInterface<PopCase> {};

TEST_P(PopUp, RisesWhenTheBodyComesNear) {
  const PopCase& c = GetParam();
  Pomelix::PlayerMan::Instance()->ForceSetLevel(4);  // an empty track
  Pomelix::PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  engine::SceneObject* o = engine::SceneObject::Create("Pop");
  o->tag = c.tag;
  // The y of 3 is neither a start nor a risen height, so the check after two frames proves that
  // the component moved the object down itself.
  o->transform().SetPosition({0, 3, v->player->transform().position().z + 5});
  o->AddComponent<engine::BoxCollider>()->size = {1, c.height, 1};
  auto* pop = o->AddComponent<Pomelix::SuddenUpComponent>();
  pop->distance = 5;
  Frames(2);
  EXPECT_NEAR(o->transform().position().y, c.startY, 1e-5f) << c.why;
  EXPECT_FALSE(pop->uped) << c.why << ": 5 units away is not closer than 5";
  Swipe(*v);
  Seconds(0.4);
  EXPECT_TRUE(pop->uped);
  EXPECT_NEAR(o->transform().position().y, c.upY, 1e-4f) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, PopUp,
                         ::testing::Values(PopCase{"a bottom obstacle rises to 0.2", "BottomObstacle", 1, -0.6f, 0.2f},
                                           PopCase{"a side obstacle rises to half its height", "Obstacle", 1, -0.6f, 0.5f},
                                           PopCase{"a taller one starts deeper", "Obstacle", 2, -1.1f, 1.0f}));

// After one second the speed is 2 * 9.81 = 19.62 downwards. A pull not scaled by the mass of 7
// would give a seventh of that, and built-in gravity left on would add another 9.81. The rigid
// body is added first, as CustomGravity changes it at once.
TEST_F(Behaviours, CustomGravityPullsRegardlessOfMass) {
  engine::SceneObject* o = engine::SceneObject::Create("Ball");
  auto* rb = o->AddComponent<engine::Rigidbody>();
  rb->mass = 7;
  o->AddComponent<Pomelix::CustomGravity>()->gravityScale = 2;
  EXPECT_FALSE(rb->useGravity) << "the built-in gravity is switched off";
  Frames(60);
  EXPECT_NEAR(rb->velocity.y, -9.81f * 2, 0.05f);
}

TEST_F(Behaviours, AStoneRemovesBulletsOnly) {
  // The boxes are one unit wide, so the bullet at 0.5 and the rock at -0.5 overlap the stone
  // equally and their tags decide the outcome.
  auto body = [](const char* name, const char* tag, float x) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->tag = tag;
    o->transform().SetPosition({x, 0, 0});
    o->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
    return o;
  };
  engine::SceneObject* stone = body("Stone", "Untagged", 0);
  stone->AddComponent<Pomelix::StoneComponent>();
  auto* rb = stone->AddComponent<engine::Rigidbody2D>();
  rb->isKinematic = true;
  // Held through Ref, which tests false once its object is destroyed; a raw pointer could not be
  // checked after that.
  const engine::Ref<engine::SceneObject> bullet(body("Bullet", "Bullet", 0.5f));
  const engine::Ref<engine::SceneObject> rock(body("Rock", "Rock", -0.5f));
  Frames(2);
  EXPECT_FALSE(bullet);
  EXPECT_TRUE(rock);
}

}  // namespace
