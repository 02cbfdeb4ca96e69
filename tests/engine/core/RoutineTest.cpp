/*
 * Checks when coroutine routines resume and when they end. Runner supplies the routine bodies and
 * notes the frame number, or a destroyed local, at each mark; the tests start one through
 * StartRoutine, step the engine and compare. The scheduler's count shows whether any routine is
 * left over.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

using namespace engine;
using namespace enginetest;

namespace {

class Runner : public Component {
 public:
  std::vector<uint64_t> frames;  // frame numbers at which the routine reached each mark
  bool flag = false;
  int destroyedLocals = 0;

  struct Guard {
    int* counter;
    // Runs when the coroutine frame holding the guard is destroyed, which makes that moment
    // visible to a test.
    ~Guard() { ++*counter; }
  };

  Routine Delays() {
    frames.push_back(Time::frameCount());
    co_await Seconds(0.6f);
    frames.push_back(Time::frameCount());
    co_await NextFrame();
    frames.push_back(Time::frameCount());
    co_await Frames{3};
    frames.push_back(Time::frameCount());
    co_await Until{[this] { return flag; }};
    frames.push_back(Time::frameCount());
  }
  Routine Forever() {
    Guard g{&destroyedLocals};
    for (;;) co_await NextFrame();
  }
  // The marks live outside the component, so they can be checked after the owner is destroyed.
  Routine KillOwner(std::vector<int>* marks) {
    co_await NextFrame();
    Destroy(&sceneObject());
    marks->push_back(99);  // runs on to its next wait; the frame is freed there
    co_await NextFrame();
    marks->push_back(100);
  }
};

using Routines = EngineFixture;

}  // namespace

TEST_F(Routines, WaitsResumeOnTheRightFrames) {
  SceneObject* o = SceneObject::Create("o");
  Runner* r = o->AddComponent<Runner>();
  E().RunFrames(1);  // frame 1
  r->StartRoutine(r->Delays());
  // StartRoutine runs the body up to its first wait at once, so frame 1 is recorded without
  // another frame.
  ASSERT_EQ(r->frames, std::vector<uint64_t>{1});
  // Runs frames 2 to 41. The last mark falls on 41, and Until then holds the routine because flag
  // is still false.
  E().RunFrames(40);
  // 0.6 s at 60 fps is exactly 36 frames; then one frame; then three.
  EXPECT_EQ(r->frames, (std::vector<uint64_t>{1, 37, 38, 41}));
  r->flag = true;
  E().RunFrames(1);
  EXPECT_EQ(r->frames.back(), 42u);
  EXPECT_EQ(E().routines().count(), 0u);
}

TEST_F(Routines, SecondsFollowTheTimeScale) {
  SceneObject* o = SceneObject::Create("o");
  Runner* r = o->AddComponent<Runner>();
  E().RunFrames(1);
  Time::SetTimeScale(0.5f);
  r->StartRoutine(r->Delays());
  // 0.6 s at half speed takes 1.2 s, or 72 frames at 60 fps. Starting from frame 1, 71 more frames
  // reach 72, one short of the resume.
  E().RunFrames(71);
  EXPECT_EQ(r->frames.size(), 1u);  // 0.6 s of game time needs 72 frames at half speed
  E().RunFrames(1);
  EXPECT_EQ(r->frames.size(), 2u);
  Time::SetTimeScale(1.0f);
}

TEST_F(Routines, EndWithTheirOwnerDestroyedOrDeactivated) {
  SceneObject* a = SceneObject::Create("a");
  SceneObject* b = SceneObject::Create("b");
  Runner* ra = a->AddComponent<Runner>();
  Runner* rb = b->AddComponent<Runner>();
  int aLocals = 0;
  ra->StartRoutine(ra->Forever());
  rb->StartRoutine(rb->Forever());
  E().RunFrames(2);
  EXPECT_EQ(E().routines().count(), 2u);
  Destroy(a);  // the frame is destroyed at once: its locals' destructors run
  EXPECT_EQ(ra->destroyedLocals, 1);
  b->SetActive(false);
  EXPECT_EQ(rb->destroyedLocals, 1);
  // Reactivating the object does not bring its routine back, so the count stays at zero.
  b->SetActive(true);
  E().RunFrames(1);
  EXPECT_EQ(E().routines().count(), 0u);
  (void)aLocals;
}

TEST_F(Routines, OwnerDestroyedFromInsideItsRoutine) {
  SceneObject* o = SceneObject::Create("o");
  Runner* r = o->AddComponent<Runner>();
  std::vector<int> marks;
  r->StartRoutine(r->KillOwner(&marks));
  // The first resume destroys the owner and records 99; the wait after it is never resumed, so 100
  // is missing.
  E().RunFrames(3);
  EXPECT_EQ(E().routines().count(), 0u);
  EXPECT_EQ(marks, std::vector<int>{99});
}
