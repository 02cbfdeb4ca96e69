// The three followers: the camera (z only), the trail (x and z) and the plain follower (all axes).

#include <gtest/gtest.h>

#include "gameplay/CameraFlow.h"
#include "gameplay/PomelixCameraFlow.h"
#include "engine/render/Camera.h"
#include "gameplay/TrailFlow.h"
#include "tests/gameplay/GameplayFixture.h"

using gameplaytest::GameplayFixture;

namespace {

// Checks that a started follower keeps its distance to a target on the axes it copies. SetUp makes
// the target, Follower builds an unstarted follower aimed at it, and MoveTarget moves the target
// and runs one frame so the follower can catch up. StartFlow has to come before the move, because
// the offset is measured there. The last test repeats the camera check in the real game scene.
class Followers : public GameplayFixture {
 protected:
  engine::SceneObject* target = nullptr;
  void SetUp() override {
    GameplayFixture::SetUp();
    target = engine::SceneObject::Create("Target");
    target->transform().SetPosition({0, 0.5f, 0});
  }
  // F needs a target field that takes a scene object. Starting is left to the test, so that it can
  // still clear or change the target first.
  template <class F>
  F* Follower(const glm::vec3& at) {
    engine::SceneObject* o = engine::SceneObject::Create("Follower");
    o->transform().SetPosition(at);
    F* f = o->AddComponent<F>();
    f->target = target;
    return f;
  }
  void MoveTarget(const glm::vec3& by) {
    target->transform().Translate(by, engine::Space::World);
    Frames(1);
  }
};

// What each follower copies of a move of its target by (1, 2, 3).
struct FollowCase {
  // The expected shift of the follower, with zeros on the axes it must ignore.
  const char* why;
  int kind;  // 0 camera, 1 trail, 2 plain
  glm::vec3 moved;
};

class FollowMove : public Followers, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowMove, CopiesItsAxes) {
  const FollowCase& c = GetParam();
  // Away from the target on each axis, so that a follower that jumped onto its target would fail.
  const glm::vec3 start{0.5f, 4, -6};
  engine::Component* f = nullptr;
  switch (c.kind) {
    case 0: {
      auto* cam = Follower<Pomelix::PomelixCameraFlow>(start);
      cam->StartFlow();
      f = cam;
      break;
    }
    case 1: {
      auto* trail = Follower<Pomelix::TrailFlow>(start);
      trail->StartFlow();
      f = trail;
      break;
    }
    default: {
      auto* plain = Follower<Pomelix::CameraFlow>(start);
      plain->StartFlow();
      f = plain;
      break;
    }
  }
  MoveTarget({1, 2, 3});
  // These small values add without rounding, so exact comparison works: the camera ends at (0.5,
  // 4, -3).
  EXPECT_EQ(f->transform().position(), start + c.moved) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowMove,
                         ::testing::Values(FollowCase{"the camera follows z only", 0, {0, 0, 3}},
                                           FollowCase{"the trail follows x and z, keeps its height", 1, {1, 0, 3}},
                                           FollowCase{"the plain follower follows everything", 2, {1, 2, 3}}));

TEST_F(Followers, StoppedFollowersStayAndARestartMeasuresANewOffset) {
  auto* cam = Follower<Pomelix::PomelixCameraFlow>({0, 4, -6});
  cam->StartFlow();
  MoveTarget({0, 0, 5});
  // The offset at the start is -6 - 0, so a target at z = 5 puts the camera at -1.
  ASSERT_EQ(cam->transform().position().z, -1);
  cam->StopFlow();
  MoveTarget({0, 0, 5});
  EXPECT_EQ(cam->transform().position().z, -1) << "stays where it was";
  cam->transform().SetPosition({0, 4, 0});  // put back elsewhere, as a revive does
  cam->StartFlow();
  MoveTarget({0, 0, 2});
  // The target stood at 10 and the camera at 0, so a target at 12 gives 2. With the old offset of
  // 6 it would be 6.
  EXPECT_EQ(cam->transform().position().z, 2) << "the new offset is 10, measured at the restart";
}

TEST_F(Followers, ANewTargetWhereTheOldStoodKeepsTheFollowerInPlace) {
  auto* trail = Follower<Pomelix::TrailFlow>({0, 0.02f, 0.2f});
  trail->StartFlow();
  MoveTarget({0, 0, 4});
  const glm::vec3 before = trail->transform().position();
  engine::SceneObject* next = engine::SceneObject::Create("Next");
  next->transform().SetPosition(target->transform().position());
  // Swapped while the flow is running, without another StartFlow. Both targets stand at the same
  // point, so nothing may jump.
  trail->target = next;
  Frames(1);
  EXPECT_EQ(trail->transform().position(), before);
  next->transform().Translate({0.5f, 0, 1}, engine::Space::World);
  Frames(1);
  EXPECT_EQ(trail->transform().position(), before + glm::vec3(0.5f, 0, 1)) << "the next frame follows the new one";
}

TEST_F(Followers, AFollowerWhoseTargetIsGoneStandsStill) {
  auto* plain = Follower<Pomelix::CameraFlow>({1, 1, 1});
  plain->StartFlow();
  engine::Destroy(target);
  // Gives the destruction time to take effect and the follower at least one update without a
  // target.
  Frames(2);
  EXPECT_EQ(plain->transform().position(), glm::vec3(1, 1, 1));
}

TEST_F(Followers, StartingWithoutATargetWarnsAndDoesNotFollow) {
  auto* cam = Follower<Pomelix::PomelixCameraFlow>({0, 4, -6});
  // Undoes what Follower has set, so that StartFlow finds nothing to measure from.
  cam->target = nullptr;
  cam->StartFlow();
  EXPECT_FALSE(cam->flowed);
  EXPECT_EQ(Count("W Follower: PomelixCameraFlow.StartFlow without a target"), 1);
}

TEST_F(Followers, InTheGameTheCameraDoesNotFollowSideways) {
  Pomelix::PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  Swipe(*v);
  // Taken after the swipe, so that only the steering below counts. Down and Move each run a frame,
  // which is why z grows without a call to Frames.
  const glm::vec3 cam = v->gameCamera->transform().position();
  Down(360);
  Move(400);  // 0.4 units to the right
  EXPECT_EQ(v->gameCamera->transform().position().x, cam.x);
  EXPECT_GT(v->gameCamera->transform().position().z, cam.z);
}

}  // namespace
