/*
 * Checks the transform hierarchy: world and local placement, Euler conversion, sibling order, path
 * lookup and the effect of reparenting on activation. Each test builds a few objects, changes
 * transforms through their setters and compares world values within a small tolerance or compares
 * pointers and indices exactly.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "Probe.h"

using namespace engine;
using namespace enginetest;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

using Transforms = EngineFixture;

}  // namespace

TEST_F(Transforms, WorldFollowsParentAndSetParentKeepsWorldOrLocal) {
  SceneObject* p = SceneObject::Create("p");
  p->transform().SetLocalPosition({1, 2, 3});
  p->transform().SetLocalEulerAngles({0, 90, 0});
  p->transform().SetLocalScale({2, 2, 2});
  SceneObject* c = SceneObject::Create("c");
  c->transform().SetPosition({5, 0, 0});
  // With true the child's world placement survives. The parent has scale 2, so the child's local
  // scale has to become 0.5 for the world scale to stay 1.
  c->transform().SetParent(&p->transform(), true);
  ExpectNear(c->transform().position(), {5, 0, 0});
  ExpectNear(c->transform().lossyScale(), {1, 1, 1});
  // Turning the parent moves the child with it.
  p->transform().SetLocalEulerAngles({0, 0, 0});
  ExpectNear(c->transform().position(), p->transform().TransformPoint(c->transform().localPosition()));
  SceneObject* d = SceneObject::Create("d");
  d->transform().SetLocalPosition({1, 0, 0});
  d->transform().SetParent(&p->transform(), false);
  // With false the local position is kept: x is 1 + 2 * 1 = 3, while y and z come straight from
  // the parent.
  ExpectNear(d->transform().position(), {3, 2, 3});
}

TEST_F(Transforms, EulerRoundTripsAndTranslateUsesOwnAxes) {
  // The angles must come back in the same form, so 270 may not return as -90 nor 350 as -10.
  const glm::vec3 cases[] = {{0, 0, 90}, {10, 20, 30}, {0, 270, 0}, {80, 0, 350}};
  for (const glm::vec3& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    ExpectNear(EulerFromQuat(QuatFromEuler(e)), e, 1e-2f);
  }
  SceneObject* o = SceneObject::Create("o");
  o->transform().SetEulerAngles({0, 90, 0});  // +z now points to world +x
  // Moves along the object's own z axis, which now gives x = 2; the world-space call below adds 1
  // to z instead.
  o->transform().Translate({0, 0, 2});
  ExpectNear(o->transform().position(), {2, 0, 0});
  o->transform().Translate({0, 0, 1}, Space::World);
  ExpectNear(o->transform().position(), {2, 0, 1});
}

TEST_F(Transforms, SiblingOrderAndFind) {
  SceneObject* p = SceneObject::Create("p");
  SceneObject* a = SceneObject::Create("a", &p->transform());
  SceneObject* b = SceneObject::Create("b", &p->transform());
  SceneObject* c = SceneObject::Create("c", &b->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 0);
  a->transform().SetAsLastSibling();
  EXPECT_EQ(p->transform().GetChild(0), &b->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  // An index past the end is clamped to the last place, here 1 of two children, which puts a back
  // in front.
  b->transform().SetSiblingIndex(99);
  EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
  EXPECT_EQ(p->transform().Find("b/c"), &c->transform());
  EXPECT_EQ(p->transform().Find("b/x"), nullptr);
  EXPECT_EQ(c->Path(), "p/b/c");
  // A cycle is refused.
  p->transform().SetParent(&c->transform());
  EXPECT_EQ(p->transform().parent(), nullptr);
}

TEST_F(Transforms, ReparentingUnderInactiveParentDeactivates) {
  SceneObject* off = SceneObject::Create("off");
  off->SetActive(false);
  SceneObject* o = SceneObject::Create("o");
  o->AddComponent<Probe>(log, "o");
  log.Clear();
  o->transform().SetParent(&off->transform());
  EXPECT_EQ(log.Joined(), "o.disable");
  o->transform().SetParent(nullptr);
  // The log was not cleared in between. Only enable is added, with no second create, as the
  // component already existed.
  EXPECT_EQ(log.Joined(), "o.disable o.enable");
}
