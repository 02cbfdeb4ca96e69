// Pair semantics: when contacts begin and end, who hears about them, and what handlers may do.

#include "PhysicsTestSupport.h"

#include "engine/core/Ref.h"

using namespace engine;
using namespace physicstest;

namespace {

using Contacts = PhysicsFixture;

TEST_F(Contacts, TriggerEnterReportsOncePerPairAndAgainAfterSeparation) {
  SceneObject* body = Box("body", {0, 0, 0}, {1, 1, 1}, false);
  AddKinematicBody(body);
  Box("gem", {0.5f, 0, 0}, {1, 1, 1}, true);
  Step();
  EXPECT_EQ(log.Joined(), "body.trigger:gem gem.trigger:body");
  log.Clear();
  Step(5);  // still overlapping: nothing new
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
  EXPECT_EQ(physics->pairCount(), 1u);

  body->transform().SetPosition({-1.5f, 0, 0});  // 0.5 apart
  Step();
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
  EXPECT_EQ(physics->pairCount(), 0u);
  body->transform().SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(log.Joined(), "body.trigger:gem gem.trigger:body");
}

TEST_F(Contacts, PairsNeedARigidbodyOnOneSide) {
  // Two static triggers (and a static solid box) overlap without any body: nothing reports.
  Box("a", {0, 0, 0}, {1, 1, 1}, true);
  SceneObject* b = Box("b", {0.2f, 0, 0}, {1, 1, 1}, true);
  Box("c", {-0.2f, 0, 0}, {1, 1, 1}, false);
  Step(3);
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
  EXPECT_EQ(physics->pairCount(), 0u);
  // Giving one of them a body makes its pairs real, from the next step.
  AddKinematicBody(b);
  Step();
  EXPECT_EQ(log.Joined(), "a.trigger:b b.trigger:a b.trigger:c c.trigger:b");
}

TEST_F(Contacts, SolidPairsReportCollisionEnter) {
  SceneObject* body = Box("body", {0, 0, 0}, {1, 1, 1}, false);
  AddKinematicBody(body);
  Box("wall", {0.9f, 0, 0}, {1, 1, 1}, false);
  Step(2);
  EXPECT_EQ(log.Joined(), "body.collision:wall wall.collision:body");
}

TEST_F(Contacts, NearMissIsNoContact) {
  // Faces a small distance apart; the default 0.04 hull margin would turn the smaller gaps into contacts.
  struct Row {
    float gap;
    bool touch;
    const char* why;
  };
  const Row rows[] = {
      {0.05f, false, "beyond the default margin"},
      {0.03f, false, "inside the default margin"},
      {0.01f, false, "well inside the default margin"},
      {0.002f, false, "a hair apart"},
      {0.0f, true, "touching counts as overlap"},
      {-0.01f, true, "shallow overlap"},
      {-0.2f, true, "deep overlap"},
  };
  const auto points = FruitPoints(500, {0.5f, 0.6f, 0.5f});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    SceneObject* body = HullBody("body", {0, 0, 0}, points);
    const float top = body->GetComponent<MeshCollider>()->bounds().Max().y;
    // A wide slab above the fruit's top: its underside is exactly `gap` above it.
    SceneObject* slab = Box("slab", {0, top + r.gap + 0.05f, 0}, {3, 0.1f, 3}, true);
    Step();
    EXPECT_EQ(physics->IsTouching(*body->GetComponent<MeshCollider>(), *slab->GetComponent<BoxCollider>()), r.touch);
    Destroy(body);
    Destroy(slab);
    Step();
  }
}

TEST_F(Contacts, BodyDestroyedWhileOverlappingEndsItsPairsQuietly) {
  SceneObject* body = HullBody("body", {0, 0, 0}, FruitPoints(100, glm::vec3(0.5f)));
  Box("gate", {0, 0, 0.3f}, {2, 2, 0.1f}, true);
  Step();
  ASSERT_EQ(physics->pairCount(), 1u);
  log.Clear();
  Destroy(body);
  EXPECT_EQ(physics->pairCount(), 0u);  // at the destroy call, not at the next step
  EXPECT_EQ(physics->colliderCount(), 1u);
  Step(3);
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
}

TEST_F(Contacts, RemovingDisablingOrDeactivatingEndsThePair) {
  // Each way a collider can leave ends its pair at once, and coming back reports anew.
  struct Row {
    const char* why;
    std::function<void(SceneObject& body)> leave;
    std::function<void(SceneObject& body)> back;  // empty: the collider is gone for good
  };
  const Row rows[] = {
      {"collider disabled",
       [](SceneObject& b) { b.GetComponent<BoxCollider>()->SetEnabled(false); },
       [](SceneObject& b) { b.GetComponent<BoxCollider>()->SetEnabled(true); }},
      {"object deactivated", [](SceneObject& b) { b.SetActive(false); }, [](SceneObject& b) { b.SetActive(true); }},
      {"parent deactivated",
       [](SceneObject& b) { b.transform().parent()->sceneObject().SetActive(false); },
       [](SceneObject& b) { b.transform().parent()->sceneObject().SetActive(true); }},
      {"collider destroyed",
       [](SceneObject& b) { Destroy(b.GetComponent<BoxCollider>()); },
       [](SceneObject& b) { b.AddComponent<BoxCollider>(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    SceneObject* holder = SceneObject::Create("holder");
    SceneObject* body = Box("body", {0, 0, 0}, {1, 1, 1}, false);
    body->transform().SetParent(&holder->transform());
    AddKinematicBody(body);
    SceneObject* zone = Box("zone", {0.5f, 0, 0}, {1, 1, 1}, true);
    Step();
    ASSERT_EQ(physics->pairCount(), 1u);
    log.Clear();

    r.leave(*body);
    EXPECT_EQ(physics->pairCount(), 0u);
    Step();
    EXPECT_TRUE(log.lines.empty()) << log.Joined();
    r.back(*body);
    Step();
    // The collider rejoined after the zone, so the zone's side hears it first now.
    EXPECT_EQ(log.Joined(), "zone.trigger:body body.trigger:zone");

    log.Clear();
    Destroy(holder);
    Destroy(zone);
    Step();
  }
}

TEST_F(Contacts, HandlerMayDestroyTheOtherObject) {
  // The body is created first, so its side hears each pair first; it eats every gem it touches.
  SceneObject* body = HullBody("body", {0, 0, 0}, FruitPoints(200, glm::vec3(0.5f)));
  body->GetComponent<ContactProbe>()->onTrigger = [](Collider& other) { Destroy(&other.sceneObject()); };
  SceneObject* gem1 = Box("gem1", {0.4f, 0, 0}, {0.3f, 0.3f, 0.3f}, true);
  SceneObject* gem2 = Box("gem2", {-0.4f, 0, 0}, {0.3f, 0.3f, 0.3f}, true);
  Ref<SceneObject> r1 = gem1, r2 = gem2;
  Step();
  // The gems' own probes are destroyed before their turn; the body still hears both gems.
  EXPECT_EQ(log.Joined(), "body.trigger:gem1 body.trigger:gem2");
  EXPECT_FALSE(r1);
  EXPECT_FALSE(r2);
  EXPECT_EQ(physics->pairCount(), 0u);
  log.Clear();
  Step(2);
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
}

TEST_F(Contacts, QueuedPairDroppedWhenAnEarlierHandlerEndsIt) {
  // Both gems begin in the same step. Handling gem1, the body disables gem2's collider: the
  // queued gem2 pair has ended and must not be reported.
  SceneObject* body = HullBody("body", {0, 0, 0}, FruitPoints(200, glm::vec3(0.5f)));
  Box("gem1", {0.4f, 0, 0}, {0.3f, 0.3f, 0.3f}, true);
  SceneObject* gem2 = Box("gem2", {-0.4f, 0, 0}, {0.3f, 0.3f, 0.3f}, true);
  body->GetComponent<ContactProbe>()->onTrigger = [gem2](Collider& other) {
    if (other.sceneObject().name == "gem1") gem2->GetComponent<BoxCollider>()->SetEnabled(false);
  };
  Step();
  EXPECT_EQ(log.Joined(), "body.trigger:gem1 gem1.trigger:body");
}

TEST_F(Contacts, HandlersRunAfterTheStepAndMayMoveThings) {
  // A handler that moves the body away inside the callback changes nothing of this step's
  // pairs: both gates the body overlapped are reported.
  SceneObject* body = Box("body", {0, 0, 0}, {1, 1, 1}, false);
  AddKinematicBody(body);
  Box("gateA", {0.5f, 0, 0}, {0.2f, 2, 2}, true);
  Box("gateB", {-0.5f, 0, 0}, {0.2f, 2, 2}, true);
  body->GetComponent<ContactProbe>()->onTrigger = [body](Collider&) { body->transform().SetPosition({50, 0, 0}); };
  Step();
  EXPECT_EQ(log.Joined(), "body.trigger:gateA gateA.trigger:body body.trigger:gateB gateB.trigger:body");
  log.Clear();
  Step();  // 50 units is a teleport, not a sweep back across the gates
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
  EXPECT_EQ(physics->pairCount(), 0u);
}

TEST_F(Contacts, ChildCollidersBelongToTheirBody) {
  // The body's root has the Rigidbody; its two colliders sit on children and overlap each other.
  SceneObject* root = SceneObject::Create("root");
  AddKinematicBody(root);
  root->AddComponent<ContactProbe>(log, "root");
  SceneObject* left = Box("left", {-0.2f, 0, 0}, {1, 1, 1}, false);
  SceneObject* right = Box("right", {0.2f, 0, 0}, {1, 1, 1}, false);
  left->transform().SetParent(&root->transform());
  right->transform().SetParent(&root->transform());
  SceneObject* coin = Box("coin", {0.9f, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
  Step();
  // Siblings of one body never pair; the coin touches only "right", and the root hears it too.
  EXPECT_EQ(log.Joined(), "right.trigger:coin root.trigger:coin coin.trigger:right");
  EXPECT_EQ(physics->pairCount(), 1u);
  log.Clear();
  // Moving the root carries the children: now the coin is far from both.
  root->transform().SetPosition({-1.5f, 0, 0});
  Step();
  EXPECT_EQ(physics->pairCount(), 0u);
  EXPECT_FALSE(physics->IsTouching(*right->GetComponent<BoxCollider>(), *coin->GetComponent<BoxCollider>()));
}

TEST_F(Contacts, DisabledBodyMakesItsCollidersStatic) {
  SceneObject* body = Box("body", {0, 0, 0}, {1, 1, 1}, false);
  Rigidbody* rb = AddKinematicBody(body);
  Box("zone", {0.5f, 0, 0}, {1, 1, 1}, true);
  Step();
  ASSERT_EQ(physics->pairCount(), 1u);
  rb->SetEnabled(false);
  Step();
  EXPECT_EQ(physics->pairCount(), 0u);  // two static colliders: no pair
  log.Clear();
  rb->SetEnabled(true);
  Step();
  EXPECT_EQ(log.Joined(), "body.trigger:zone zone.trigger:body");
}

}  // namespace
