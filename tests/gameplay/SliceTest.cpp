// Cutting the body with the real slicer: which side survives a side obstacle, when the level is
// lost instead, cuts from below and their groups, the slice sound's throttle, and a cut met
// through a real trigger contact.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/BottomObstacle.h"
#include "gameplay/PomelixCameraFlow.h"
#include "gameplay/PomelixPlayer.h"
#include "gameplay/TrailFlow.h"
#include "presentation/AudioPlayer.h"
#include "tests/gameplay/GameplayFixture.h"

using gameplaytest::GameplayFixture;
using Pomelix::GameMan;
using Pomelix::GameStep;
using Pomelix::PomelixGameView;

namespace {

// Cuts the body by putting trigger boxes at its position and calling SlicePlayer or
// SliceBottomPlayer directly, or by putting them ahead and letting the game run into them. Started
// loads the scene and swipes, because cuts only work in the Start state. A successful cut makes
// v->player point to a new object and leaves the old one deactivated, so tests save the old
// pointer first and compare. Sounds are counted through the vibrate calls on the bridge, and their
// throttle runs on elpasedTime, which tests move forward by hand.
class Slice : public GameplayFixture {
 protected:
  PomelixGameView* Started() {
    PomelixGameView* v = LoadGame();
    if (!v) return nullptr;
    Swipe(*v);
    v->elpasedTime = 10;  // the slice sound is free to play
    return v;
  }
  // Takes the body's current z, so the box lines up with it even after the body has moved during
  // the swipe.
  engine::SceneObject* At(PomelixGameView& v, float x0, float x1, const std::string& tag = "Obstacle") {
    return Obstacle(x0, x1, v.player->transform().position().z, tag);
  }
  // The bridge keeps all calls since the test began, so callers compare the number before and
  // after a cut instead of expecting a fixed total.
  int SliceSounds() const { return static_cast<int>(bridge->CallsTo("vibrate").size()); }
  static bool DiePlaying() { return AudioPlayer::Instance()->GetEffectByName("Sounds/die") != nullptr; }
  // The box is 4.4 wide against a body of 1.2, so it passes under the full width and leaves no
  // free side.
  static engine::SceneObject* Bottom(PomelixGameView& v, int group) {
    engine::SceneObject* o = Obstacle(-2.2f, 2.2f, v.player->transform().position().z, "BottomObstacle");
    o->AddComponent<Pomelix::BottomObstacle>()->group = group;
    return o;
  }
};

// Body [-0.6, 0.6] (the apple, start width 1.2) against one obstacle; widthRatio < 1 makes the
// body count as narrower than its start by that ratio (start width = width / ratio).
struct SideCase {
  const char* why;
  float x0, x1;        // the obstacle
  // Changes only the remembered start width, not the mesh: a ratio of 0.2 turns a width of 1.2
  // into a start width of 6.
  float widthRatio;    // current width / start width
  bool loses;
  bool keepsLeft;      // when it does not lose
};

class SideCut : public Slice, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SideCut, DecidesTheSurvivingSide) {
  const SideCase& c = GetParam();
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  const engine::Bounds before = v->GetPlayerBounds();
  // The x values of the cases assume a body centred on 0; an offset would change which side is
  // larger and make the expected results wrong.
  ASSERT_NEAR(before.center.x, 0, 1e-3f);
  if (c.widthRatio != 1) {
    // The smallest start width whose fifth is not above the body's width, then scaled.
    float start = before.size.x / c.widthRatio;
    // Dividing by 0.2 and multiplying by a fifth again can round to slightly more than the body's
    // width, which would count as too narrow. Stepping down one float at a time finds a start
    // width whose fifth is not above it, and the assertion makes sure that it is exactly equal.
    if (c.widthRatio == 0.2f) {
      while (PomelixGameView::kMinWidthRatio * start > before.size.x) start = std::nextafter(start, 0.0f);
      ASSERT_EQ(PomelixGameView::kMinWidthRatio * start, before.size.x) << "exactly a fifth";
    }
    v->playerStartWidth = start;
  }
  // Saved before the cut, since v->player is replaced by the surviving piece.
  engine::SceneObject* old = v->player.get();
  engine::SceneObject* wall = At(*v, c.x0, c.x1);
  const int sounds = SliceSounds();
  v->SlicePlayer(wall);
  if (c.loses) {
    EXPECT_EQ(v->gameStep, GameStep::End) << c.why;
    EXPECT_EQ(v->player.get(), old) << c.why << ": no cut";
    EXPECT_TRUE(DiePlaying()) << c.why;
    // A loss plays the die sound instead, so no slice sound may be added.
    EXPECT_EQ(SliceSounds(), sounds) << c.why;
    return;
  }
  ASSERT_EQ(v->gameStep, GameStep::Start) << c.why;
  ASSERT_NE(v->player.get(), old) << c.why << ": the surviving piece is the body";
  EXPECT_FALSE(old->activeSelf()) << "the old body is deactivated, not destroyed";
  EXPECT_TRUE(old->IsAlive());
  const engine::Bounds after = v->GetPlayerBounds();
  if (c.keepsLeft) {
    EXPECT_NEAR(after.Min().x, before.Min().x, 2e-3f) << c.why;
    // The cut plane lies 0.01 outside the obstacle, so an obstacle starting at 0.4 leaves a right
    // edge of 0.39. The gap keeps the new body from touching the same obstacle.
    EXPECT_NEAR(after.Max().x, c.x0 - 0.01f, 2e-3f) << c.why << ": the new edge just outside the obstacle";
  } else {
    EXPECT_NEAR(after.Max().x, before.Max().x, 2e-3f) << c.why;
    EXPECT_NEAR(after.Min().x, c.x1 + 0.01f, 2e-3f) << c.why;
  }
  EXPECT_EQ(SliceSounds(), sounds + 1);
  EXPECT_EQ(Count("I player current width:"), 1);
  EXPECT_EQ(Count("I cut x:"), 1);
  EXPECT_EQ(Count("I offsetY:"), 1);
  // The slicer returned two pieces, and both were passed to the choice of the surviving one.
  EXPECT_EQ(Count("I left obj count:2"), 1);
}

// The sides are judged by the body left free of the obstacle. With the left edge at -0.54, the
// free part is 0.06 of 1.2, or 5 %, and the level is lost. With it at 0.48, 1.08 stays free, or 90
// %, and the left part survives. The centred obstacle leaves 0.4 on both sides, and the tie goes
// to the left.
INSTANTIATE_TEST_SUITE_P(
    Cases, SideCut,
    ::testing::Values(
        SideCase{"exactly a fifth of the start width still cuts", 0.4f, 1.0f, 0.2f, false, true},
        SideCase{"19.9 % of the start width loses before any cut", 0.4f, 1.0f, 0.199f, true, false},
        SideCase{"a centred obstacle: equal parts keep the left one", -0.2f, 0.2f, 1, false, true},
        SideCase{"covering the right 95 %: the 5 % left is not above 10 %", -0.54f, 1.0f, 1, true, false},
        SideCase{"covering the whole body loses", -1.0f, 1.0f, 1, true, false},
        SideCase{"touching the right edge: only the sliver past it goes", 0.48f, 1.0f, 1, false, true},
        SideCase{"an obstacle on the left keeps the right part", -1.0f, -0.2f, 1, false, false}));

TEST_F(Slice, TheNewBodyGetsTheContactComponentsAndTheFollowers) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  // The obstacle reaches past the right edge, so the left piece, from -0.6 to 0.09, becomes the
  // body.
  v->SlicePlayer(At(*v, 0.1f, 1.0f));
  engine::SceneObject* body = v->player.get();
  ASSERT_TRUE(body);
  const auto* collider = body->GetComponent<engine::MeshCollider>();
  ASSERT_TRUE(collider);
  // The new piece is a new object, so without its own trigger collider and player component it
  // would pass through later obstacles unnoticed.
  EXPECT_TRUE(collider->isTrigger);
  EXPECT_TRUE(collider->convex);
  EXPECT_TRUE(body->GetComponent<Pomelix::PomelixPlayer>());
  const auto* rb = body->GetComponent<engine::Rigidbody>();
  ASSERT_TRUE(rb);
  EXPECT_TRUE(rb->isKinematic);
  // The cut face is closed and coloured with the skin's flesh.
  const auto& sub = body->GetComponent<engine::MeshFilter>()->mesh->data().submeshes;
  ASSERT_EQ(sub.size(), 3u) << "skin, stem and leaf, cut face";
  EXPECT_FALSE(sub[2].empty());
  const auto& materials = body->GetComponent<engine::MeshRenderer>()->materials;
  // Materials match submeshes by index, so the cut face, as submesh 2, needs a third entry.
  ASSERT_EQ(materials.size(), 3u);
  EXPECT_EQ(materials[2], v->sliceMaterial);
  EXPECT_EQ(v->sliceMaterial, engine::Resources::Load<engine::Material>("Pomelix/3DModels/SkinMaterial1"));
  // The old body stays alive, so a follower that kept it as target would get no null reference but
  // would stay behind with it.
  EXPECT_EQ(v->gameCamera->sceneObject().GetComponent<Pomelix::PomelixCameraFlow>()->target.get(), body);
  EXPECT_EQ(v->playerTrail->GetComponent<Pomelix::TrailFlow>()->target.get(), body);
  // The cut-off piece stays where it was cut, with nothing added to it.
  int leftovers = 0;
  for (engine::Transform* root : engine::Engine::Get().scenes().activeScene().roots()) {
    engine::SceneObject& o = root->sceneObject();
    // Leaves out the new body, the deactivated old one and roots that are not pieces of the skin,
    // so only the cut-off piece is counted.
    if (&o == body || !o.activeSelf() || !o.GetComponent<engine::MeshFilter>() || o.name.find("skin_1") != 0) continue;
    ++leftovers;
    EXPECT_FALSE(o.GetComponent<engine::MeshCollider>());
    // The piece runs from 0.09 to 0.6, so its centre lies near 0.35, clearly on the obstacle's
    // side.
    EXPECT_GT(o.GetComponent<engine::MeshRenderer>()->bounds().center.x, 0.1f);
  }
  EXPECT_EQ(leftovers, 1);
}

TEST_F(Slice, APieceThatLostHeightIsLoweredByFortyPercentOfIt) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  const engine::Bounds before = v->GetPlayerBounds();
  // A deep cut leaves the thin outer part of the round body, which is lower than the middle.
  v->SlicePlayer(At(*v, -0.3f, 2.0f));
  const engine::Bounds after = v->GetPlayerBounds();
  const auto lines = LinesStarting("I offsetY:");
  ASSERT_EQ(lines.size(), 1u);
  // The lost height is read from the log line, and the expected position is worked out from the
  // same number the cut reported.
  const float offsetY = std::stof(lines[0].substr(std::string("I offsetY:").size()));
  // Makes the next check meaningful: 0.4 * 0.05 is 0.02, the tolerance used there, so a piece that
  // was not lowered at all would fail it.
  EXPECT_GT(offsetY, 0.05f);
  // The piece's own bottom sat at the old bottom: it is now 0.4 * offsetY below it.
  EXPECT_NEAR(after.Min().y, before.Min().y - 0.4f * offsetY, 0.02f);
}

TEST_F(Slice, APlaneThatMissesTheBodyIsReportedAndChangesNothing) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  engine::SceneObject* old = v->player.get();
  // The obstacle's bounds lie beside the body: the cut plane at its edge does not cross it.
  v->SlicePlayer(At(*v, 0.9f, 1.5f));
  EXPECT_TRUE(Logged("E cut failed"));
  EXPECT_EQ(v->player.get(), old);
  EXPECT_TRUE(old->activeSelf());
  EXPECT_EQ(v->gameStep, GameStep::Start);
}

TEST_F(Slice, CutsOutsideTheRunningStateAreIgnored) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  engine::SceneObject* old = v->player.get();
  // No swipe was made, so the view has not reached Start, although this obstacle would otherwise
  // cut at 0.09.
  v->SlicePlayer(Obstacle(0.1f, 1.0f, 0));
  v->SliceBottomPlayer(Obstacle(-2, 2, 0, "BottomObstacle"));
  EXPECT_EQ(v->player.get(), old);
  EXPECT_EQ(v->sliceBottomCount, 0);
}

TEST_F(Slice, ASideObstacleMetOnTheTrackCutsThroughTheTriggerContact) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  engine::SceneObject* old = v->player.get();
  // Placed ahead of the body and left to physics, so the cut comes from the trigger contact and
  // not from a direct call.
  Obstacle(0.2f, 2.2f, v->player->transform().position().z + 3);
  Seconds(0.5);
  EXPECT_TRUE(Logged("I Obstacle"));
  EXPECT_NE(v->player.get(), old);
  EXPECT_NEAR(v->GetPlayerBounds().Max().x, 0.19f, 2e-3f);
  // The new body stands clear of the obstacle: one cut only.
  Seconds(0.5);
  // The new edge at 0.19 stays 0.01 short of the obstacle at 0.2, so the new collider does not
  // meet it while passing.
  EXPECT_EQ(Count("I cut x:"), 1);
}

TEST_F(Slice, BottomCutsTakeAQuarterAThirdAndAHalfThenTheFourthLoses) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  const float bottom = v->GetPlayerBounds().Min().y;
  // Fractions of the height still left, not of the first height. Starting from 1, the cuts leave
  // 3/4, then 1/2, then 1/4, so each one removes the same quarter of the original.
  const float fractions[] = {1 / 4.0f, 1 / 3.0f, 1 / 2.0f};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    // Read again in each round, because the last cut changed the height that the next fraction
    // applies to.
    const float h = v->GetPlayerBounds().size.y;
    engine::SceneObject* old = v->player.get();
    v->SliceBottomPlayer(Bottom(*v, 0));
    ASSERT_NE(v->player.get(), old);
    EXPECT_FALSE(old->activeSelf());
    EXPECT_EQ(v->sliceBottomCount, i + 1);
    const engine::Bounds b = v->GetPlayerBounds();
    EXPECT_NEAR(b.size.y, h * (1 - fractions[i]), 2e-3f);
    // Cutting from below raises the lower edge of the piece, so it has to be moved down again or
    // the body would float.
    EXPECT_NEAR(b.Min().y, bottom, 2e-3f) << "back on the ground";
    EXPECT_TRUE(v->playerTrail->activeSelf()) << "the trail shows from the first cut from below";
    const glm::vec3 s = v->playerTrail->transform().localScale();
    EXPECT_NEAR(s.x, 0.8f * b.size.x, 1e-4f);
    // The length follows the width only up to 0.5: a body 1.2 wide gives 0.96 for x, but 0.5 for
    // z.
    EXPECT_NEAR(s.z, std::min(0.8f * b.size.x, 0.5f), 1e-4f);
    EXPECT_NEAR(v->playerTrail->transform().position().y, 0.02f, 1e-5f);
    v->elpasedTime += 1;
  }
  engine::SceneObject* old = v->player.get();
  // Three cuts are already counted, so this one ends the level before the slicer is used.
  v->SliceBottomPlayer(Bottom(*v, 0));
  EXPECT_EQ(v->player.get(), old) << "the fourth does not cut";
  EXPECT_EQ(v->gameStep, GameStep::End);
  EXPECT_TRUE(DiePlaying());
}

// Groups: a positive group cuts once per level; 0 is never recorded.
struct GroupCase {
  const char* why;
  // Groups of two separate obstacles, met one after the other.
  int first, second;
  int cuts;
};

class BottomGroups : public Slice, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(BottomGroups, CutOncePerPositiveGroup) {
  const GroupCase& c = GetParam();
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  v->SliceBottomPlayer(Bottom(*v, c.first));
  // Moves Start time on by a second, so the second cut does not fall into the slice sound's 0.2 s.
  v->elpasedTime += 1;
  v->SliceBottomPlayer(Bottom(*v, c.second));
  EXPECT_EQ(v->sliceBottomCount, c.cuts) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, BottomGroups,
                         ::testing::Values(GroupCase{"two obstacles of group 3 cut once", 3, 3, 1},
                                           GroupCase{"group 0 cuts every time", 0, 0, 2},
                                           GroupCase{"different groups both cut", 3, 4, 2},
                                           GroupCase{"negative groups are never recorded either", -1, -1, 2}));

TEST_F(Slice, AGroupThatCutInTheLastLevelCutsAgainInTheNext) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  v->SliceBottomPlayer(Bottom(*v, 5));
  ASSERT_EQ(v->sliceBottomCount, 1);
  PomelixGameView* next = Started();  // the view clears the groups when a level starts
  ASSERT_TRUE(next);
  next->SliceBottomPlayer(Bottom(*next, 5));
  // One cut, not two: the new view counts from zero, and group 5 is free to cut again.
  EXPECT_EQ(next->sliceBottomCount, 1);
}

TEST_F(Slice, ThroughTheContactTheBottomObstacleLosesItsCollider) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  engine::SceneObject* low = Obstacle(-2.2f, 2.2f, v->player->transform().position().z + 2, "BottomObstacle");
  low->AddComponent<Pomelix::BottomObstacle>()->group = 0;
  Seconds(0.4);
  EXPECT_EQ(v->sliceBottomCount, 1);
  // The shortened body is put back on the ground, inside the same full-width box, and group 0 is
  // not recorded. The collider's removal is therefore what stops the new body from being cut by it
  // again.
  EXPECT_FALSE(low->GetComponent<engine::BoxCollider>()) << "it cannot cut again";
}

// Cuts closer together than 0.2 s of Start time share one slice sound.
struct SoundCase {
  const char* why;
  float gap;  // seconds of Start time between the two cuts
  int sounds;
};

class SliceSound : public Slice, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SliceSound, IsThrottled) {
  const SoundCase& c = GetParam();
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  const int before = SliceSounds();
  // The first cut comes at 10 s and plays its sound. The second comes from below, which shows that
  // both kinds of cut share one throttle: at 10.19 s it stays silent, at 10.3 s it plays.
  v->SlicePlayer(At(*v, 0.4f, 1.0f));
  v->elpasedTime += c.gap;
  v->SliceBottomPlayer(Bottom(*v, 0));
  EXPECT_EQ(SliceSounds() - before, c.sounds) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, SliceSound,
                         ::testing::Values(SoundCase{"two cuts in one frame", 0, 1},
                                           SoundCase{"0.19 s apart", 0.19f, 1},
                                           SoundCase{"0.3 s apart", 0.3f, 2}));

TEST_F(Slice, PickingPiecesComparesRendererCentresAndTheFirstWinsTies) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  auto piece = [](float x, float y) {
    engine::SceneObject* o = engine::SceneObject::Create("Piece");
    o->transform().SetPosition({x, y, 0});
    // The choice uses renderer bounds, so a piece needs a mesh to have a centre to compare.
    o->AddComponent<engine::MeshFilter>()->mesh = engine::Resources::Load<engine::Mesh>("Pomelix/Scene/Block");
    o->AddComponent<engine::MeshRenderer>();
    return o;
  };
  engine::SceneObject* a = piece(1, 1);
  engine::SceneObject* b = piece(1, 1);
  engine::SceneObject* c = piece(-1, 3);
  // Both pieces have the same centre, so the result depends on list order alone, whichever side is
  // asked for.
  EXPECT_EQ(v->GetLeftObj({a, b}, true), a);
  EXPECT_EQ(v->GetLeftObj({a, b}, false), a);
  EXPECT_EQ(v->GetLeftObj({a, c}, true), c);
  EXPECT_EQ(v->GetLeftObj({a, c}, false), a);
  // An empty list gives null, so a caller has to check the result before using it.
  EXPECT_EQ(v->GetLeftObj({}, true), nullptr);
  EXPECT_EQ(v->GetTopObj({a, b}), a);
  EXPECT_EQ(v->GetTopObj({a, c}), c);
  // GetLeftObj logs once per call, also for the empty list, which makes five; the calls to
  // GetTopObj add none.
  EXPECT_EQ(Count("I left obj count:"), 5);
}

}  // namespace
