// The autoplay bot in process, on the test levels: what it predicts of moving parts, where it
// steers around walls and holes, and that it wins the levels through the finger's touches.

#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "gameplay/FruitLevelComponent.h"
#include "gameplay/HammerComponent.h"
#include "gameplay/HoleComponent.h"
#include "gameplay/MoveComponent.h"
#include "tests/gameplay/GameplayFixture.h"

using gameplaytest::GameplayFixture;
using pomelix_app::Autoplay;
using pomelix_app::TrackThing;
using Pomelix::PomelixGameView;

namespace {

class AutoplayTest : public GameplayFixture {
 protected:
  static TrackThing Thing(engine::SceneObject& collider, engine::SceneObject* mover) {
    TrackThing t;
    auto* box = collider.GetComponent<engine::BoxCollider>();
    t.collider = box;
    t.local = {box->center, box->size};
    t.mover = mover;
    if (mover) t.relative = glm::inverse(mover->transform().localToWorld()) * collider.transform().localToWorld();
    return t;
  }
  PomelixGameView* Running(int level) {
    Pomelix::PlayerMan::Instance()->ForceSetLevel(level);
    PomelixGameView* v = LoadGame();
    if (v) Swipe(*v);
    return v;
  }
};

TEST_F(AutoplayTest, PredictsASlidingBlockAndASwingingHammer) {
  Pomelix::PlayerMan::Instance()->ForceSetLevel(2);
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Frames(5);
  engine::Transform* slider = v->level()->transform().Find("Slider");
  engine::Transform* hammer = v->level()->transform().Find("Hammer");
  ASSERT_TRUE(slider && hammer);
  Autoplay bot(false);
  const TrackThing slide = Thing(slider->sceneObject(), &slider->sceneObject());
  const TrackThing head = Thing(hammer->Find("Head")->sceneObject(), &hammer->sceneObject());
  // Far enough ahead for the slider to turn round and the hammer to slam.
  const engine::Bounds slideSoon = bot.Predict(slide, 1.0f);
  const engine::Bounds headSoon = bot.Predict(head, 1.0f);
  Frames(60);
  const engine::Bounds slideNow = slide.collider->bounds();
  const engine::Bounds headNow = head.collider->bounds();
  EXPECT_NEAR(slideSoon.center.x, slideNow.center.x, 0.02f);
  EXPECT_NEAR(headSoon.center.x, headNow.center.x, 0.05f);
  EXPECT_NEAR(headSoon.center.y, headNow.center.y, 0.05f);
  EXPECT_NEAR(headSoon.size.x, headNow.size.x, 0.05f);
}

// Where the planner sends a body standing at x = 0 with something in the way ahead.
struct AvoidCase {
  const char* why;
  const char* tag;
  float x0, x1;      // the thing's extent across the track
  int side;          // -1: the target is left of 0, +1 right of it
};

class Avoids : public AutoplayTest, public ::testing::WithParamInterface<AvoidCase> {};

TEST_P(Avoids, SteersRoundIt) {
  const AvoidCase& c = GetParam();
  PomelixGameView* v = Running(4);  // an empty track
  ASSERT_TRUE(v);
  engine::SceneObject* thing = Obstacle(c.x0, c.x1, v->player->transform().position().z + 8, c.tag);
  thing->transform().SetParent(&v->level()->transform(), true);  // the bot reads the level
  if (std::string(c.tag) == "Hole") thing->AddComponent<Pomelix::HoleComponent>();
  Autoplay bot(false);
  const float target = bot.PlanTarget(*v);
  if (c.side < 0) {
    EXPECT_LT(target, -0.05f) << c.why;
  } else {
    EXPECT_GT(target, 0.05f) << c.why;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Avoids,
                         ::testing::Values(AvoidCase{"a wall on the right", "Obstacle", -0.2f, 2.2f, -1},
                                           AvoidCase{"a wall on the left", "Obstacle", -2.2f, 0.1f, +1},
                                           AvoidCase{"a hole a little left of the middle", "Hole", -0.6f, 0.2f, +1}));

TEST_F(AutoplayTest, NothingAheadKeepsTheBodyWhereItIs) {
  PomelixGameView* v = Running(4);
  ASSERT_TRUE(v);
  Autoplay bot(false);
  EXPECT_NEAR(bot.PlanTarget(*v), 0, 0.051f);
}

TEST_F(AutoplayTest, WinsTheTestLevelsThroughTouches) {
  engine::Engine::Get().AddSystem<Autoplay>(false);
  Pomelix::GameMan* man = Pomelix::GameMan::Instance();
  engine::Engine::Get().scenes().LoadScene("Pomelix_GameScene");
  for (int i = 0; i < 60 * 120 && man->successCount < 4; ++i) Frames(1);
  EXPECT_EQ(man->successCount, 4);
  Frames(2);  // the bot reports the last win when it sees it
  EXPECT_EQ(Count("W autoplay:"), 0) << "no level lost";
  for (int level = 1; level <= 4; ++level) {
    EXPECT_EQ(Count("I autoplay: level " + std::to_string(level) + " won"), 1) << level;
  }
}

}  // namespace
