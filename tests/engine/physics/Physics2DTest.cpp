// The 2D path: rectangles in the xy plane, Rigidbody2D, OnCollisionEnter2D once per pair.

#include "PhysicsTestSupport.h"

#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;
using namespace physicstest;

namespace {

class Physics2D : public PhysicsFixture {
 protected:
  // A body gets zero gravity scale, so it stays where it was placed unless a test sets its
  // position or velocity. The probe writes to the fixture's shared log under the object's own
  // name, which is what the expected strings are built from.
  SceneObject* Rect(const std::string& name, glm::vec3 position, glm::vec2 size, bool body) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetPosition(position);
    o->AddComponent<BoxCollider2D>()->size = size;
    if (body) o->AddComponent<Rigidbody2D>()->gravityScale = 0;
    o->AddComponent<ContactProbe>(log, name);
    return o;
  }
};

/// Destroys every object tagged "Bullet" that hits it, as the menu decoration does.
class BulletEater : public Component {
 public:
  int eaten = 0;
  // The tag test comes first, so an untagged object neither counts nor dies. Only the other object
  // is destroyed; the eater stays and can take further hits.
  void OnCollisionEnter2D(Collider2D& other) override {
    if (other.sceneObject().tag != "Bullet") return;
    ++eaten;
    Destroy(&other.sceneObject());
  }
};

// Centers 0.9 apart with half widths of 0.5 each overlap by 0.1. Three steps of unbroken overlap
// must give one line per side, not three.
TEST_F(Physics2D, OverlapReportsOncePerPair) {
  SceneObject* bullet = Rect("bullet", {0, 0, 0}, {1, 1}, true);
  Rect("wall", {0.9f, 0, 0}, {1, 1}, false);
  Step(3);
  EXPECT_EQ(log.Joined(), "bullet.collision2D:wall wall.collision2D:bullet");
  log.Clear();
  // At x = -2 the centers are 2.9 apart, so the pair has to be dropped. Coming back then counts as
  // a new contact and reports again, which is why the log was cleared first.
  bullet->transform().SetPosition({-2, 0, 0});
  Step();
  EXPECT_EQ(physics->pairCount2D(), 0u);
  bullet->transform().SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(log.Joined(), "bullet.collision2D:wall wall.collision2D:bullet");
}

TEST_F(Physics2D, PairRules) {
  struct Row {
    const char* why;
    bool bodyOnA;
    bool triggerOnB;
    float zOfB;
    // The 45 degree row works because a unit square's half diagonal is about 0.707: the corner
    // reaches x = 1.2 - 0.707 = 0.493, just inside a's edge at 0.5. Unturned, b's edge stands at
    // 0.7 and leaves a gap of 0.2.
    float turnB;  // degrees about z
    float xOfB;
    bool reported;
  };
  const Row rows[] = {
      {"a body on one side", true, false, 0, 0, 0.9f, true},
      {"no body on either side", false, false, 0, 0, 0.9f, false},
      {"a 2D trigger reports nothing", true, true, 0, 0, 0.9f, false},
      {"z does not matter in 2D", true, false, 40, 0, 0.9f, true},
      {"turned about z: the corner reaches across a gap", true, false, 0, 45, 1.2f, true},
      {"square about z: the same gap is a miss", true, false, 0, 0, 1.2f, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    SceneObject* a = Rect("a", {0, 0, 0}, {1, 1}, r.bodyOnA);
    SceneObject* b = Rect("b", {r.xOfB, 0, r.zOfB}, {1, 1}, false);
    b->transform().SetEulerAngles({0, 0, r.turnB});
    b->GetComponent<BoxCollider2D>()->isTrigger = r.triggerOnB;
    // The log is shared by all rows, so lines from an earlier row would otherwise make a silent
    // row look reported.
    log.Clear();
    Step();
    EXPECT_EQ(!log.lines.empty(), r.reported) << log.Joined();
    Destroy(a);
    Destroy(b);
    // This step runs with both objects destroyed, before the next row puts new ones in the same
    // place.
    Step();
  }
}

TEST_F(Physics2D, DecorationDestroysBulletsOnly) {
  SceneObject* deco = Rect("deco", {0, 0, 0}, {2, 2}, false);
  auto* eater = deco->AddComponent<BulletEater>();
  // The hit needs a center distance below 1 + 0.1 = 1.1. The bullet is at x = -1.5 after three
  // steps and at -1.0 after four, well within the twelve that run. The leaf travels 6 units in
  // that time, from y = 3 to y = -3, so it has left the decoration again.
  SceneObject* bullet = Rect("bullet", {-3, 0, 0}, {0.2f, 0.2f}, true);
  bullet->tag = "Bullet";
  bullet->GetComponent<Rigidbody2D>()->velocity = {30, 0};  // 0.5 units a step
  SceneObject* leaf = Rect("leaf", {0, 3, 0}, {0.2f, 0.2f}, true);
  leaf->GetComponent<Rigidbody2D>()->velocity = {0, -30};
  Ref<SceneObject> bulletRef = bullet, leafRef = leaf;
  Step(12);
  EXPECT_EQ(eater->eaten, 1);
  EXPECT_FALSE(bulletRef);
  EXPECT_TRUE(leafRef);
  EXPECT_EQ(physics->pairCount2D(), 0u);  // the leaf flew on through and out
}

// Both objects have a body and share one position, so the silence can't come from a missing body
// or a gap.
TEST_F(Physics2D, TwoDimensionsNeverMeet) {
  SceneObject* flat = Rect("flat", {0, 0, 0}, {1, 1}, true);
  SceneObject* solid = Box("solid", {0, 0, 0}, {1, 1, 1}, false);
  AddKinematicBody(solid);
  Step(2);
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
  (void)flat;
}

TEST_F(Physics2D, GravityScaleAndImpulse) {
  SceneObject* o = SceneObject::Create("o");
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->gravityScale = 2;
  rb->mass = 4;
  // The impulse of 8 on mass 4 gives 2 units/s. The position after one step is already 2/60, so
  // the step changes the velocity first and then moves by the new value.
  rb->AddForce({8, 0}, ForceMode2D::Impulse);
  Step();
  EXPECT_NEAR(rb->velocity.x, 2.0f, 1e-6f);
  EXPECT_NEAR(rb->velocity.y, -9.81f * 2 / 60, 1e-5f);
  EXPECT_NEAR(o->transform().position().x, 2.0f / 60, 1e-6f);
  EXPECT_EQ(o->transform().position().z, 0.0f);
}

TEST_F(Physics2D, BoundsOfTurnedRectangle) {
  SceneObject* o = SceneObject::Create("o");
  o->transform().SetPosition({1, 2, 3});
  o->transform().SetEulerAngles({0, 0, 90});
  o->transform().SetLocalScale({2, 1, 1});
  auto* rect = o->AddComponent<BoxCollider2D>();
  rect->size = {1, 3};
  // The offset is scaled with the object: 0.5 times 2 gives 1 unit, and the quarter turn points it
  // along y, taking the center from y = 2 to 3. The box keeps the object's z but has no depth.
  rect->offset = {0.5f, 0};
  const Bounds b = rect->bounds();
  // Scaled to 2 x 3 with its center 1 unit along local x, then turned a quarter about z.
  EXPECT_NEAR(b.center.x, 1, 1e-5f);
  EXPECT_NEAR(b.center.y, 3, 1e-5f);
  EXPECT_NEAR(b.center.z, 3, 1e-5f);
  EXPECT_NEAR(b.size.x, 3, 1e-5f);
  EXPECT_NEAR(b.size.y, 2, 1e-5f);
  EXPECT_EQ(b.size.z, 0.0f);
}

}  // namespace
