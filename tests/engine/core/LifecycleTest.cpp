/*
 * Drives scene objects and their logging components through hand-run frames and compares the hooks
 * that fired, in order, with an exact string. Probes append "name.hook" entries to the fixture's
 * log, and tests clear it between stages so that an expectation covers one stage alone. Create,
 * enable, disable and destroy are logged inside the call that causes them, while start and the
 * update hooks need a frame. Destroyed objects are freed by the frame, not by Destroy, and several
 * tests lean on that gap.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Probe.h"
#include "engine/core/Ref.h"

using namespace engine;
using namespace enginetest;

using Lifecycle = EngineFixture;

TEST_F(Lifecycle, HooksRunInOrderAndStartPrecedesFirstUpdate) {
  SceneObject* o = SceneObject::Create("o");
  Probe* p = o->AddComponent<Probe>(log, "p");
  // No frame has run yet: create and enable come from within AddComponent, and start is left for
  // the first frame.
  EXPECT_EQ(log.Joined(), "p.create p.enable");
  log.Clear();
  E().RunFrames(1);
  EXPECT_EQ(log.Joined(), "p.start p.fixed p.update p.late");
  log.Clear();
  p->SetEnabled(false);
  E().RunFrames(1);
  p->SetEnabled(true);
  EXPECT_EQ(log.Joined(), "p.disable p.enable");  // no second start, no update while disabled
  log.Clear();
  Destroy(o);
  EXPECT_EQ(log.Joined(), "p.disable p.destroy");
}

TEST_F(Lifecycle, ComponentAddedToInactiveObjectWaitsForActivation) {
  SceneObject* parent = SceneObject::Create("parent");
  // Deactivated before the child exists, so the child is inactive in the hierarchy from birth and
  // even its create hook is held back.
  parent->SetActive(false);
  SceneObject* child = SceneObject::Create("child", &parent->transform());
  child->AddComponent<Probe>(log, "c");
  E().RunFrames(2);
  EXPECT_TRUE(log.lines.empty());
  parent->SetActive(true);
  EXPECT_EQ(log.Joined(), "c.create c.enable");
  log.Clear();
  parent->SetActive(false);
  EXPECT_EQ(log.Joined(), "c.disable");
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
}

TEST_F(Lifecycle, DestroyingSelfOrSiblingDuringUpdateIsSafe) {
  SceneObject* a = SceneObject::Create("a");
  SceneObject* b = SceneObject::Create("b");
  Probe* pa = a->AddComponent<Probe>(log, "a");
  Probe* pb = b->AddComponent<Probe>(log, "b");
  // Taken while b lives: the raw pointer must not be followed after the frame that frees b, but
  // the Ref can still be asked.
  Ref<Probe> rb = pb;
  E().RunFrames(1);
  log.Clear();
  pa->recordUpdates = false;
  // b records its updates so that a wrongly delivered b.update would show in the string. b.fixed
  // still appears because the fixed step runs ahead of the updates.
  pb->recordUpdates = true;
  // a destroys b and then itself inside its own Update: b must not update afterwards.
  pa->onUpdate = [&](Probe& self) {
    Destroy(b);
    Destroy(&self.sceneObject());
  };
  E().RunFrames(1);
  EXPECT_EQ(log.Joined(), "b.fixed b.disable b.destroy a.disable a.destroy");
  EXPECT_FALSE(rb);
  EXPECT_EQ(E().pendingFrees(), 0u);
}

TEST_F(Lifecycle, DestroyRunsEveryDisableBeforeAnyDestroyAndIsIdempotent) {
  SceneObject* root = SceneObject::Create("root");
  SceneObject* kid = SceneObject::Create("kid", &root->transform());
  root->AddComponent<Probe>(log, "r");
  Probe* k = kid->AddComponent<Probe>(log, "k");
  k->onDestroy = [&](Probe&) { Destroy(root); };  // re-entrant destroy from a hook
  log.Clear();
  Destroy(root);
  // No frame lies between the two calls, so root is still allocated here; after a frame this
  // pointer would dangle.
  Destroy(root);
  // Both passes go parent first, and three Destroy calls on root, one of them from k's hook, still
  // give one set of hooks.
  EXPECT_EQ(log.Joined(), "r.disable k.disable r.destroy k.destroy");
  EXPECT_TRUE(E().scenes().activeScene().roots().empty());
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
  SceneObject* spawner = SceneObject::Create("spawner");
  Probe* s = spawner->AddComponent<Probe>(log, "s");
  s->recordUpdates = false;
  bool spawned = false;
  s->onUpdate = [&](Probe& self) {
    if (spawned) return;
    spawned = true;
    SceneObject* child = SceneObject::Create("child", &self.transform());
    child->AddComponent<Probe>(log, "c");
  };
  E().RunFrames(1);
  EXPECT_EQ(log.Joined(), "s.create s.enable s.start c.create c.enable");
  log.Clear();
  E().RunFrames(1);
  EXPECT_EQ(log.Joined(), "c.start c.fixed c.update c.late");
}

TEST_F(Lifecycle, AComponentAddedAndDestroyedBeforeItsStartIsNeverStarted) {
  // Added during Update, its start waits for the next frame; its object goes in the same frame
  // and is freed at the frame's end. The next frame must not reach for it (the sanitizer saw a
  // use after free here).
  struct Row {
    const char* why;
    bool destroyObject;  // else the component alone is disabled, then enabled again
  };
  const Row rows[] = {{"its object destroyed", true}, {"disabled before its start, enabled again", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    log.Clear();
    SceneObject* host = SceneObject::Create("host");
    Probe* h = host->AddComponent<Probe>(log, "h");
    h->recordUpdates = false;
    // Dangles after the first frame in the row that destroys the target, so it is followed later
    // only in the other row.
    Probe* late = nullptr;
    bool added = false;
    h->onUpdate = [&](Probe& self) {
      if (added) return;
      added = true;
      SceneObject* target = SceneObject::Create("target", &self.transform());
      late = target->AddComponent<Probe>(log, "late");
      if (r.destroyObject) {
        Destroy(target);
      } else {
        late->SetEnabled(false);
      }
    };
    E().RunFrames(1);
    if (!r.destroyObject) late->SetEnabled(true);
    // The first frame delivers the pending start; the second would expose a repeated one, since
    // the count must be exactly 1.
    E().RunFrames(2);
    const std::string joined = log.Joined();
    const size_t starts = std::count(log.lines.begin(), log.lines.end(), std::string("late.start"));
    EXPECT_EQ(starts, r.destroyObject ? 0u : 1u) << joined;
    // The host's hook captures this iteration's locals by reference, so the host must go before
    // they do.
    Destroy(host);
    E().RunFrames(1);
  }
}

TEST_F(Lifecycle, StaleHandleReadsNoneAfterSlotReuse) {
  SceneObject* a = SceneObject::Create("a");
  Ref<SceneObject> ra = a;
  // Copied now, because the object cannot be asked for its id once the frame below has freed it.
  const ObjectId oldId = a->id();
  Destroy(a);
  E().RunFrames(1);
  // Create objects until the old slot is reused; the old handle must stay none.
  SceneObject* reuse = nullptr;
  for (int i = 0; i < 16 && !reuse; ++i) {
    SceneObject* b = SceneObject::Create("b");
    if (b->id().index == oldId.index) reuse = b;
  }
  ASSERT_NE(reuse, nullptr);
  EXPECT_FALSE(ra);
  EXPECT_EQ(ra.get(), nullptr);
  // Both ids have the same index, so it is the rest of the id that must tell the old object from
  // the new.
  EXPECT_NE(reuse->id(), oldId);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsTheObject) {
  SceneObject* o = SceneObject::Create("o");
  Probe* p = o->AddComponent<Probe>(log, "p");
  Ref<Probe> rp = p;
  Destroy(p);
  EXPECT_FALSE(rp);
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(o->IsAlive());
  E().RunFrames(1);
  EXPECT_EQ(log.Joined(), "p.create p.enable p.disable p.destroy");
}

TEST_F(Lifecycle, AppHooksReachActiveEnabledComponentsOnly) {
  SceneObject* on = SceneObject::Create("on");
  SceneObject* off = SceneObject::Create("off");
  on->AddComponent<Probe>(log, "on");
  off->AddComponent<Probe>(log, "off")->recordUpdates = false;
  E().RunFrames(1);
  // This component was enabled and has been through a frame, so it is its object's inactivity that
  // keeps pause and resume from it.
  off->SetActive(false);
  log.Clear();
  E().SendAppPause(true);
  E().SendAppPause(false);
  EXPECT_EQ(log.Joined(), "on.pause on.resume");
}
