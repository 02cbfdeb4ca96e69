// The player-like bot in process, on the test levels: what it counts as on screen, that it knows
// a thing only a reaction time after it shows, that a part still under the ground does not exist
// for it (while the perfect bot plans for it), and that it is unsure of a moving part's timing.

#include <gtest/gtest.h>

#include "app/PlayerBot.h"
#include "engine/physics/BoxCollider.h"
#include "gameplay/FruitLevelComponent.h"
#include "gameplay/MoveComponent.h"
#include "gameplay/SuddenUpComponent.h"
#include "tests/gameplay/GameplayFixture.h"

using gameplaytest::GameplayFixture;
using pomelix_app::Autoplay;
using pomelix_app::PlayerBot;
using Pomelix::PomelixGameView;

namespace {

// Opens the model of each bot to the tests.
template <class Bot>
class Probe : public Bot {
 public:
  Probe() : Bot(false) {}
  void Look(const PomelixGameView& v) { this->Model(v); }
  void Begin() { this->OnAttempt(); }
  /// Entries of the model that are this object's collider.
  int Known(const engine::SceneObject& o) const {
    int n = 0;
    for (const pomelix_app::TrackThing& t : this->things_) n += t.collider.get() && &t.collider.get()->sceneObject() == &o;
    return n;
  }
};

class PlayerBotTest : public GameplayFixture {
 protected:
  PomelixGameView* Running(int level) {
    Pomelix::PlayerMan::Instance()->ForceSetLevel(level);
    PomelixGameView* v = LoadGame();
    if (v) Swipe(*v);
    return v;
  }
  // A thing of the level (the bots read the level's colliders).
  static engine::SceneObject* Put(PomelixGameView& v, engine::SceneObject* o) {
    o->transform().SetParent(&v.level()->transform(), true);
    return o;
  }
};

struct ScreenCase {
  const char* why;
  glm::vec3 center, size;
  bool onGround;
  bool shows;
};

class OnScreen : public PlayerBotTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(OnScreen, AsTheMainCameraShowsIt) {
  const ScreenCase& c = GetParam();
  ASSERT_TRUE(Running(4));
  EXPECT_EQ(PlayerBot::OnScreen({c.center, c.size}, c.onGround), c.shows) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnScreen,
    ::testing::Values(ScreenCase{"a block on the track just ahead", {0, 0.5f, 8}, {1, 1, 0.4f}, false, true},
                      ScreenCase{"a block behind the camera", {0, 0.5f, -30}, {1, 1, 0.4f}, false, false},
                      ScreenCase{"a block far out to the side", {40, 0.5f, 10}, {1, 1, 0.4f}, false, false},
                      ScreenCase{"a block beyond the fog's end", {0, 0.5f, 250}, {1, 1, 0.4f}, false, false},
                      ScreenCase{"a block still under the ground", {0, -0.7f, 8}, {1, 1, 0.4f}, false, false},
                      ScreenCase{"a hole's trigger, which sits in the ground", {0, -0.3f, 8}, {0.9f, 0.4f, 0.9f}, true,
                                 true}));

TEST_F(PlayerBotTest, KnowsAThingOnlyAReactionTimeAfterItShows) {
  PomelixGameView* v = Running(4);
  ASSERT_TRUE(v);
  Probe<PlayerBot> bot;
  bot.Begin();
  bot.Look(*v);
  engine::SceneObject* wall = Put(*v, Obstacle(0.2f, 1.9f, v->player->transform().position().z + 12));
  int firstKnown = -1;
  for (int frame = 0; frame < 40 && firstKnown < 0; ++frame) {
    Frames(1);
    bot.Look(*v);
    if (bot.Known(*wall) > 0) firstKnown = frame;
  }
  // The reaction time is drawn from 0.2 to 0.3 s, 12 to 18 frames.
  EXPECT_GE(firstKnown, 11);
  EXPECT_LE(firstKnown, 19);
}

TEST_F(PlayerBotTest, APartStillUnderTheGroundIsUnknownToItButNotToThePerfectBot) {
  PomelixGameView* v = Running(4);
  ASSERT_TRUE(v);
  // A block that rises only when the body is 4 units from it; until then it waits under the ground.
  engine::SceneObject* pop = Put(*v, Obstacle(-0.5f, 0.5f, v->player->transform().position().z + 14));
  pop->AddComponent<Pomelix::SuddenUpComponent>()->distance = 4;
  Frames(1);
  ASSERT_LT(pop->GetComponent<engine::BoxCollider>()->bounds().Max().y, 0) << "the block is not under the ground";
  Probe<PlayerBot> bot;
  Probe<Autoplay> perfect;
  bot.Begin();
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1);
    bot.Look(*v);
    perfect.Look(*v);
    SCOPED_TRACE(frame);
    ASSERT_FALSE(pop->GetComponent<Pomelix::SuddenUpComponent>()->uped);
    EXPECT_EQ(bot.Known(*pop), 0);
    EXPECT_EQ(perfect.Known(*pop), 1);
  }
}

TEST_F(PlayerBotTest, KeepsClearOfAMovingPartALittleBeforeAndAfterItsGuess) {
  PomelixGameView* v = Running(4);
  ASSERT_TRUE(v);
  engine::SceneObject* slider = Put(*v, Obstacle(-0.5f, 0.5f, v->player->transform().position().z + 12));
  auto* move = slider->AddComponent<Pomelix::MoveComponent>();
  move->moveSpeedX = 1.5f;
  move->moveLeftX = move->moveRightX = 1;
  engine::SceneObject* wall = Put(*v, Obstacle(1.0f, 1.9f, v->player->transform().position().z + 14));
  Probe<PlayerBot> bot;
  bot.Begin();
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1);
    bot.Look(*v);
  }
  EXPECT_EQ(bot.Known(*slider), 3) << "its guess and a little either side of it";
  EXPECT_EQ(bot.Known(*wall), 1) << "a still thing is where it is";
}

TEST_F(PlayerBotTest, PlaysTheTestLevelsThroughTouches) {
  engine::Engine::Get().AddSystem<PlayerBot>(false);
  Pomelix::GameMan* man = Pomelix::GameMan::Instance();
  engine::Engine::Get().scenes().LoadScene("Pomelix_GameScene");
  // Lost tries are played again: the bot gets through all four levels.
  for (int i = 0; i < 60 * 600 && man->successCount < 4; ++i) Frames(1);
  EXPECT_EQ(man->successCount, 4);
  Frames(2);
  for (int level = 1; level <= 4; ++level) {
    EXPECT_EQ(Count("I autoplay: level " + std::to_string(level) + " won"), 1) << level;
  }
}

}  // namespace
