// Building the level: speed and length, the hole parameters of the ground, the markers and the
// chance draws of key, magnet and chest box.

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/FruitLevelComponent.h"
#include "tests/gameplay/GameplayFixture.h"

using gameplaytest::GameplayFixture;
using Pomelix::GameMan;
using Pomelix::PomelixGameView;

namespace {

// Tests load the real scene first, then check the level chosen by the player's number or build
// another one over it with Build. Hole parameters sit on materials shared with the view, so the
// values written by the loaded level stay there until a later build overwrites them.
class Level : public GameplayFixture {
 protected:
  // Load returns the same cached material that the view keeps first in holeMaterials, so reading
  // it here shows what the view wrote.
  std::shared_ptr<engine::Material> Ground() { return engine::Resources::Load<engine::Material>("Pomelix/Scene/Ground"); }
  /// Builds the test level of this id (not in the level table) into the view.
  Pomelix::FruitLevelComponent* Build(PomelixGameView& v, int id) {
    // The id alone is given and the other config fields keep their defaults. The config has to be
    // in place before InitGrids, which builds the level from it.
    v.config = std::make_shared<Pomelix::LevelConfig>(Pomelix::LevelConfig{id});
    v.InitGrids();
    return v.level();
  }
  static engine::SceneObject* Child(Pomelix::FruitLevelComponent& level, const char* name) {
    // A missing child gives null, so callers assert the result before they use it.
    engine::Transform* t = level.transform().Find(name);
    return t ? &t->sceneObject() : nullptr;
  }
};

TEST_F(Level, SpeedIsTheLevelsPlusTwoAndLengthRunsToTheFinish) {
  // The level number has to be set before LoadGame, because the level is built while the scene
  // starts. This order holds for the other player and GameMan state set in these tests too.
  Pomelix::PlayerMan::Instance()->ForceSetLevel(3);
  PomelixGameView* v = LoadGame({99});
  ASSERT_TRUE(v);
  EXPECT_FLOAT_EQ(v->GameMoveSpeed, 13);      // test level 3 runs at 11
  EXPECT_FLOAT_EQ(v->moveTotalDistance, 110);
  EXPECT_EQ(v->level()->transform().parent(), &v->ndLevel->transform());
}

TEST_F(Level, WithoutAFinishTheLevelIs100UnitsLongAndRunsAt12) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  // Template 90 has no finish, so its length falls back to 100. Its speed is the default 10 plus
  // the 2 added to every level's own: 10 + 2 = 12.
  ASSERT_TRUE(Build(*v, 90));
  EXPECT_FLOAT_EQ(v->moveTotalDistance, 100);
  EXPECT_FLOAT_EQ(v->GameMoveSpeed, 12) << "a template that leaves moveSpeed at 10";
}

// The count is written even when it is 0, and to each material in the list. Without that write, a
// ground material used by an earlier level would keep showing that level's holes.
TEST_F(Level, ALevelWithoutHolesTellsTheGroundNone) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  ASSERT_FALSE(v->holeMaterials.empty());
  EXPECT_EQ(v->holeMaterials[0], Ground());
  // The scene's ground and every look's (a level's look puts its own on the track).
  for (const auto& m : v->holeMaterials) EXPECT_EQ(m->GetFloat("_HoleCount"), 0) << m->name();
  // The first write sized both arrays to ten.
  EXPECT_EQ(Ground()->GetVectorArray("_HolePositions").size(), 10u);
  EXPECT_EQ(Ground()->GetFloatArray("_HoleRadiuses"), std::vector<float>(10, 0.65f));
}

TEST_F(Level, ThreeHolesFillTheFirstThreeEntriesAndOnlyDirectChildrenCount) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Pomelix::FruitLevelComponent* level = Build(*v, 90);
  ASSERT_TRUE(level);
  ASSERT_EQ(level->GetHoles().size(), 3u) << "the hole inside Deep is not a direct child";
  EXPECT_EQ(Ground()->GetFloat("_HoleCount"), 3);
  const auto positions = Ground()->GetVectorArray("_HolePositions");
  ASSERT_GE(positions.size(), 3u);
  // An entry is the hole's x, y and z with 0 in w: this one lies at x = -1, 20 units along z.
  EXPECT_EQ(positions[0], glm::vec4(-1, 0, 20, 0));
  EXPECT_EQ(positions[1], glm::vec4(1, 0, 30, 0));
  EXPECT_EQ(positions[2], glm::vec4(0.5f, 0, 50, 0));
  const auto radii = Ground()->GetFloatArray("_HoleRadiuses");
  ASSERT_GE(radii.size(), 3u);
  EXPECT_EQ(radii[2], 0.65f);
}

TEST_F(Level, MoreHolesThanTheGroundDrawsKeepTheFirstTenWithAWarning) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  ASSERT_TRUE(Build(*v, 91));
  // The count has to be cut to ten together with the array. A larger _HoleCount would point past
  // the ten entries that exist.
  EXPECT_EQ(Ground()->GetFloat("_HoleCount"), 10);
  EXPECT_EQ(Ground()->GetVectorArray("_HolePositions").size(), 10u);
  EXPECT_TRUE(Logged("W level has more than 10 holes; the ground draws the first 10"));
}

TEST_F(Level, NoGroundMaterialsSkipTheHoleParameters) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  // Template 90 has three holes, so any write would leave a count of 3. A count still at 0 shows
  // that an empty list skips the step while the level itself is still built.
  v->holeMaterials.clear();
  ASSERT_TRUE(Build(*v, 90));
  EXPECT_EQ(Ground()->GetFloat("_HoleCount"), 0) << "still what level 1 wrote";
}

TEST_F(Level, HoleObjectsDoNotDrawTheirOwnMesh) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Pomelix::FruitLevelComponent* level = Build(*v, 90);
  ASSERT_TRUE(level);
  engine::SceneObject* hole = Child(*level, "HoleA");
  ASSERT_TRUE(hole);
  // The check waits two frames, so a removal made during start-up or put off to the end of a frame
  // has taken effect.
  Frames(2);
  EXPECT_FALSE(hole->GetComponent<engine::MeshRenderer>());
}

// The key is offered with 60 % chance unless this level's key was collected before or every
// key slot is full.
struct KeyCase {
  const char* why;
  bool collectedBefore;
  // The key shows when this is below 60. It goes unused when collectedBefore is set, because no
  // draw is made for the key then.
  int draw;
  bool shown;
  // Rows that leave this out hold no keys; 3 fills every slot.
  int keysHeld = 0;
};

class KeyDraw : public Level, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyDraw, ShowsTheKey) {
  const KeyCase& c = GetParam();
  Pomelix::PlayerMan::Instance()->ForceSetLevel(2);
  if (c.collectedBefore) Pomelix::PlayerMan::Instance()->AddKeyCollectedLevel(2);
  Pomelix::PlayerMan::Instance()->SetCurrentKeyCount(c.keysHeld);
  // Level 2 has a key and a magnet: the key's draw (when made) comes first.
  PomelixGameView* v = c.collectedBefore ? LoadGame({99}) : LoadGame({c.draw, 99});
  ASSERT_TRUE(v);
  engine::SceneObject* key = Child(*v->level(), "Key");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->activeSelf(), c.shown) << c.why;
  // GameMan's flag has to agree with the object in the scene, whichever condition hid the key.
  EXPECT_EQ(GameMan::Instance()->hasKey, c.shown) << c.why;
  EXPECT_FALSE(v->level()->transform().Find("Magnet")->sceneObject().activeSelf())
      << c.why << ": the magnet got the next draw (99)";
}

// 59 and 60 lie on either side of the limit. In the last row 59 would pass the draw, but the full
// slots still hide the key.
INSTANTIATE_TEST_SUITE_P(Cases, KeyDraw,
                         ::testing::Values(KeyCase{"a draw of 59 shows the key", false, 59, true},
                                           KeyCase{"a draw of 60 hides it", false, 60, false},
                                           KeyCase{"a collected key never shows and takes no draw", true, 0, false},
                                           KeyCase{"two keys held: a third may come", false, 59, true, 2},
                                           KeyCase{"three keys held: no fourth, the draw still made", false, 59, false, 3}));

// The magnet shows with chance min(40 + 10 * failedCount, 80) percent.
struct MagnetCase {
  const char* why;
  int failedCount;
  int draw;
  bool shown;
};

class MagnetDraw : public Level, public ::testing::WithParamInterface<MagnetCase> {};

TEST_P(MagnetDraw, ShowsTheMagnet) {
  const MagnetCase& c = GetParam();
  Pomelix::PlayerMan::Instance()->ForceSetLevel(2);
  GameMan::Instance()->failedCount = c.failedCount;
  // The 99 feeds the key's draw, which comes first and hides the key, so that c.draw reaches the
  // magnet.
  PomelixGameView* v = LoadGame({99, c.draw});
  ASSERT_TRUE(v);
  EXPECT_EQ(v->level()->transform().Find("Magnet")->sceneObject().activeSelf(), c.shown) << c.why;
}

// Each pair brackets one chance: three losses give 40 + 30 = 70, so 69 shows and 70 hides. Six
// losses would give 40 + 60 = 100, but the cap holds it at 80 and a draw of 80 still hides.
INSTANTIATE_TEST_SUITE_P(Cases, MagnetDraw,
                         ::testing::Values(MagnetCase{"after a win: 40 %, 39 shows", 0, 39, true},
                                           MagnetCase{"after a win: 40 %, 40 hides", 0, 40, false},
                                           MagnetCase{"three losses: 70 %, 69 shows", 3, 69, true},
                                           MagnetCase{"three losses: 70 %, 70 hides", 3, 70, false},
                                           MagnetCase{"four losses: 80 %, 79 shows", 4, 79, true},
                                           MagnetCase{"six losses: still 80 %, 80 hides", 6, 80, false}));

TEST_F(Level, AChestBoxDrawnVisibleIsHiddenAgainByItsMarker) {
  Pomelix::PlayerMan::Instance()->ForceSetLevel(3);
  PomelixGameView* v = LoadGame({0});  // level 3: only a chest box; 0 < 40 shows it
  ASSERT_TRUE(v);
  engine::SceneObject* chest = Child(*v->level(), "Chest");
  ASSERT_TRUE(chest);
  // The draw of 0 shows the chest while the level is built, and its marker hides it afterwards.
  // The frames make sure the marker has run before the check.
  Frames(2);
  EXPECT_FALSE(chest->activeSelf());
}

TEST_F(Level, RefreshingNothingDrawsNothing) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  engine::Random::ClearQueue();
  // Each refresh must return on null before it draws. If one of them drew, it would use up the 7
  // that the final Range expects.
  engine::Random::QueueInts({7});
  v->level()->RefreshKey(nullptr);
  v->level()->RefreshMagnet(nullptr);
  v->level()->RefreshChestBox(nullptr);
  EXPECT_EQ(engine::Random::Range(0, 100), 7) << "the queued draw is still there";
}

}  // namespace
