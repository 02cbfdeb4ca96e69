// Collider geometry: world bounds, hulls, convex hull against box at turned poses, templates.

#include "PhysicsTestSupport.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/templates/ObjectTemplate.h"

using namespace engine;
using namespace physicstest;

namespace {

using Colliders = PhysicsFixture;

// Compares axis by axis, so a failure tells which coordinate is off.
void ExpectNear(const glm::vec3& got, const glm::vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

std::vector<glm::vec3> CubeCorners(float half) {
  std::vector<glm::vec3> out;
  // The three low bits of i choose the signs of x, y and z. For example, i = 5 is binary 101 and
  // gives (half, -half, half), so the eight values visit each corner once.
  for (int i = 0; i < 8; ++i) out.emplace_back(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half);
  return out;
}

TEST_F(Colliders, WorldBoundsFollowRotationScaleAndParents) {
  // The diagonal of a unit square, which is how wide a unit cube becomes along two axes when
  // turned 45 degrees about the third.
  const float r2 = std::sqrt(2.0f);
  struct Row {
    const char* why;
    glm::vec3 parentEuler, parentScale;  // parent transform (at the origin)
    glm::vec3 localPos, localEuler, localScale;
    bool mesh;                            // a unit-cube hull instead of a box
    glm::vec3 boxCenter, boxSize;
    glm::vec3 wantCenter, wantSize;
  };
  // In the turned and scaled parent row, the local position (1, 0, 0) doubles to (2, 0, 0), and
  // the quarter turn about y carries it to (0, 0, -2). The size (1, 2, 3) doubles to (2, 4, 6),
  // and the turn swaps x and z to give (6, 4, 2).
  const Row rows[] = {
      {"plain box", {}, {1, 1, 1}, {1, 2, 3}, {}, {1, 1, 1}, false, {0, 0, 0}, {2, 1, 1}, {1, 2, 3}, {2, 1, 1}},
      {"quarter turn about y swaps x and z", {}, {1, 1, 1}, {}, {0, 90, 0}, {1, 1, 1}, false, {}, {2, 1, 1}, {}, {1, 1, 2}},
      {"45 degrees about z widens x and y", {}, {1, 1, 1}, {}, {0, 0, 45}, {1, 1, 1}, false, {}, {1, 1, 1}, {}, {r2, r2, 1}},
      {"own scale scales size and center", {}, {1, 1, 1}, {}, {}, {2, 3, 1}, false, {0.5f, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 3, 1}},
      {"negative scale mirrors the center only", {}, {1, 1, 1}, {}, {}, {-2, 1, 1}, false, {0.5f, 0, 0}, {1, 1, 1}, {-1, 0, 0}, {2, 1, 1}},
      {"turned and scaled parent", {0, 90, 0}, {2, 2, 2}, {1, 0, 0}, {}, {1, 1, 1}, false, {}, {1, 2, 3}, {0, 0, -2}, {6, 4, 2}},
      {"hull turned 45 about y and stretched", {}, {1, 1, 1}, {}, {0, 45, 0}, {1, 2, 1}, true, {}, {}, {}, {r2, 2, r2}},
      {"hull under a scaled parent", {}, {3, 1, 1}, {0, 1, 0}, {}, {1, 1, 1}, true, {}, {}, {0, 1, 0}, {3, 1, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    SceneObject* parent = SceneObject::Create("parent");
    parent->transform().SetLocalEulerAngles(r.parentEuler);
    parent->transform().SetLocalScale(r.parentScale);
    SceneObject* o = SceneObject::Create("o", &parent->transform());
    o->transform().SetLocalPosition(r.localPos);
    o->transform().SetLocalEulerAngles(r.localEuler);
    o->transform().SetLocalScale(r.localScale);
    // The bounds are read without a physics step in between, so they must reflect the transforms
    // and fields as they stand at the call.
    Bounds b;
    if (r.mesh) {
      auto* hull = o->AddComponent<MeshCollider>();
      hull->SetHullPoints(CubeCorners(0.5f));
      b = hull->bounds();
    } else {
      auto* box = o->AddComponent<BoxCollider>();
      box->center = r.boxCenter;
      box->size = r.boxSize;
      b = box->bounds();
    }
    ExpectNear(b.center, r.wantCenter);
    ExpectNear(b.size, r.wantSize);
    Destroy(parent);
  }
}

TEST_F(Colliders, HullDropsRepeatedPointsAndIgnoresInteriorOnes) {
  SceneObject* body = SceneObject::Create("body");
  AddKinematicBody(body);
  auto* hull = body->AddComponent<MeshCollider>();
  std::vector<glm::vec3> points = CubeCorners(0.5f);
  // Ten points go in and eight must remain, since indices 3 and 5 repeat corners that are already
  // there.
  points.push_back(points[3]);  // a split vertex (uv seam) repeats a position
  points.push_back(points[5]);
  hull->SetHullPoints(points);
  EXPECT_EQ(hull->hullPoints().size(), 8u);
  // Points inside the cube change neither the bounds nor the contacts.
  points.push_back({0, 0, 0});
  points.push_back({0.45f, -0.2f, 0.1f});
  // The number of hull points is not checked this time: interior points may stay in the list as
  // long as the shape is the same.
  hull->SetHullPoints(points);
  ExpectNear(hull->bounds().size, glm::vec3(1.0f));
  // The cube's face is at x = 0.5 and this box begins at 1.01 - 0.5 = 0.51. The box called
  // touching begins at y = 0.49 and so overlaps by 0.01.
  SceneObject* near = Box("near", {1.01f, 0, 0}, {1, 1, 1}, true);   // 0.01 away
  SceneObject* touching = Box("touching", {0, 0.99f, 0}, {1, 1, 1}, true);
  Step();
  EXPECT_FALSE(physics->IsTouching(*hull, *near->GetComponent<BoxCollider>()));
  EXPECT_TRUE(physics->IsTouching(*hull, *touching->GetComponent<BoxCollider>()));
  // Dropping the points empties the hull: the bounds shrink to a point, and the pair ends.
  hull->SetHullPoints({});
  EXPECT_TRUE(hull->hullPoints().empty());
  EXPECT_EQ(hull->bounds().size, glm::vec3(0.0f));
  Step();
  EXPECT_EQ(physics->pairCount(), 0u);
}

TEST_F(Colliders, EmptyHullCollidesWithNothing) {
  SceneObject* body = SceneObject::Create("body");
  AddKinematicBody(body);
  body->AddComponent<MeshCollider>()->isTrigger = true;
  // The probe writes to the shared log, so an empty log shows that no handler ran on either side.
  body->AddComponent<ContactProbe>(log, "body");
  Box("zone", {0, 0, 0}, {1, 1, 1}, true);
  Step(2);
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
  // Points arriving later take effect at the next step.
  body->GetComponent<MeshCollider>()->SetHullPoints(CubeCorners(0.2f));
  Step();
  EXPECT_EQ(log.Joined(), "body.trigger:zone zone.trigger:body");
}

TEST_F(Colliders, HullAgainstTurnedBoxIsExact) {
  // The slab's face is placed `gap` beyond the hull's furthest point along a direction n, so
  // the true distance is `gap` whatever the two rotations are.
  const auto points = FruitPoints(500, {0.5f, 0.6f, 0.45f});
  struct Pose {
    glm::vec3 hullEuler;
    glm::vec3 n;
    float twist;  // slab rotation about n, degrees
    const char* why;
  };
  const Pose poses[] = {
      {{0, 0, 0}, {0, 1, 0}, 0, "upright, slab on top"},
      {{30, 45, 10}, {1, 0, 0}, 20, "turned hull, slab at the side"},
      {{-70, 10, 200}, {0.3f, -0.8f, 0.52f}, 33, "oblique direction"},
      {{90, 0, 0}, {0, 0, -1}, 45, "quarter turn, slab behind"},
      {{12, -130, 77}, {-0.6f, 0.6f, 0.53f}, 71, "another oblique direction"},
      {{0, 0, 179}, {0.1f, 0.05f, 0.99f}, 5, "nearly face on"},
  };
  // A signed distance between the hull and the slab's near face; a negative value pushes the slab
  // into the hull.
  struct Gap {
    float gap;
    bool touch;
    const char* why;
  };
  const Gap gaps[] = {
      {0.02f, false, "near miss inside the default margin"},
      {0.004f, false, "very near miss"},
      {-0.004f, true, "shallow overlap"},
      {-0.05f, true, "overlap"},
  };
  for (const Pose& p : poses) {
    for (const Gap& g : gaps) {
      SCOPED_TRACE(std::string(p.why) + ", " + g.why);
      SceneObject* body = HullBody("body", {0.3f, -0.2f, 0.1f}, points);
      body->transform().SetEulerAngles(p.hullEuler);
      // The directions in the table are only roughly unit length. Without this step, h and the gap
      // would not be true distances.
      const glm::vec3 n = glm::normalize(p.n);
      float h = -1e9f;
      // Finds how far the hull reaches along n, by taking the largest projection of its points in
      // world space. The body must already have its final rotation here, and the starting value
      // lies far below any projection.
      for (const glm::vec3& q : body->GetComponent<MeshCollider>()->hullPoints()) {
        h = std::max(h, glm::dot(body->transform().TransformPoint(q), n));
      }
      // The right-hand quaternion turns the slab's up axis onto n; the twist then spins it about
      // n. This order leaves the face perpendicular to n, so the twist cannot change the gap.
      const glm::quat slabRotation = glm::angleAxis(glm::radians(p.twist), n) * glm::quat(glm::vec3(0, 1, 0), n);
      // The slab is 0.1 thick, so its centre lies 0.05 beyond its near face. With h = 0.6 and a
      // gap of 0.02 the centre is at 0.67 along n and the face at 0.62.
      SceneObject* slab = Box("slab", n * (h + g.gap + 0.05f), {3, 0.1f, 3}, true);
      slab->transform().SetRotation(slabRotation);
      Step();
      EXPECT_EQ(physics->IsTouching(*body->GetComponent<MeshCollider>(), *slab->GetComponent<BoxCollider>()), g.touch);
      Destroy(body);
      Destroy(slab);
      // Steps once more without the two objects, so the next combination does not begin with this
      // one's contacts.
      Step();
    }
  }
}

TEST_F(Colliders, ShapeFollowsFieldAndScaleChanges) {
  SceneObject* body = Box("body", {0, 0, 0}, {1, 1, 1}, false);
  AddKinematicBody(body);
  // The zone begins at x = 1.0 while the body reaches 0.5, so they start out apart.
  Box("zone", {1.5f, 0, 0}, {1, 1, 1}, true);
  Step();
  EXPECT_EQ(physics->pairCount(), 0u);
  body->GetComponent<BoxCollider>()->size = {2.2f, 1, 1};  // now reaches x = 1.1
  Step();
  EXPECT_EQ(physics->pairCount(), 1u);
  // Going back to no pair first means the scale change below has to create a pair by itself.
  body->GetComponent<BoxCollider>()->size = {1, 1, 1};
  Step();
  EXPECT_EQ(physics->pairCount(), 0u);
  // The size field stays 1, but the scale brings the reach to 1.2, past the zone's near side at
  // 1.0.
  body->transform().SetLocalScale({2.4f, 1, 1});
  Step();
  EXPECT_EQ(physics->pairCount(), 1u);
}

TEST_F(Colliders, MeshColliderTakesTheFilterMeshAndFollowsItsEdits) {
  SceneObject* body = SceneObject::Create("body");
  AddKinematicBody(body);
  auto mesh = Mesh::FromData(MeshPrimitives::Sphere(0.5f, 24, 12));
  // The filter gets its mesh before the collider is added, because the collider picks up
  // sharedMesh from it when it is created.
  body->AddComponent<MeshFilter>()->mesh = mesh;
  auto* hull = body->AddComponent<MeshCollider>();
  hull->isTrigger = true;
  body->AddComponent<ContactProbe>(log, "body");
  EXPECT_EQ(hull->sharedMesh, mesh);
  // The looser tolerance allows for a sphere made of flat facets.
  ExpectNear(hull->bounds().size, glm::vec3(1.0f), 1e-3f);
  Box("ring", {0.8f, 0, 0}, {0.5f, 0.5f, 0.5f}, true);  // from x = 0.55: just out of reach
  Step();
  EXPECT_TRUE(log.lines.empty()) << log.Joined();

  // Editing the mesh (a cut, a squash) rebuilds the hull at the next step.
  for (glm::vec3& p : mesh->MutableData().positions) p.x *= 1.3f;
  // The edit stretches the reach from 0.5 to 0.65, past the ring's near side at 0.55, so this step
  // begins the pair.
  Step();
  EXPECT_EQ(log.Joined(), "body.trigger:ring ring.trigger:body");
  EXPECT_NEAR(hull->bounds().size.x, 1.3f, 1e-3f);

  // A mesh set before the collider's creation hook (as a template sets it) is kept; the hull
  // follows a mesh replaced later too.
  SceneObject* other = SceneObject::Create("other");
  // Keeping the object inactive holds the creation hook back until SetActive(true), which leaves
  // time to set sharedMesh first.
  other->SetActive(false);
  other->AddComponent<MeshFilter>()->mesh = mesh;
  auto cube = Mesh::FromData(MeshPrimitives::Box(glm::vec3(2.0f)));
  auto* ownHull = other->AddComponent<MeshCollider>();
  ownHull->sharedMesh = cube;
  other->SetActive(true);
  EXPECT_EQ(ownHull->sharedMesh, cube);
  // Eight points show that the hull came from the cube and not from the filter's sphere.
  EXPECT_EQ(ownHull->hullPoints().size(), 8u);
  ExpectNear(ownHull->bounds().size, glm::vec3(2.0f));
  ownHull->sharedMesh = mesh;
  // No step is taken here, so asking for the bounds is enough to pick up the replaced mesh. The
  // expected x is 1.3 because that mesh was stretched above.
  ExpectNear(ownHull->bounds().size, glm::vec3(1.3f, 1, 1), 1e-3f);
}

TEST_F(Colliders, TemplatesSetPhysicsFieldsByName) {
  // The template refers to components by type name, so the names are registered before it is
  // parsed and instantiated.
  RegisterPhysicsComponents();
  std::string error;
  auto t = ObjectTemplate::Parse(R"({"name": "Gate", "components": [
      {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [2, 2, 0.1]},
      {"type": "Rigidbody", "isKinematic": true, "mass": 2, "useGravity": false},
      {"type": "MeshCollider", "enabled": false, "convex": true},
      {"type": "BoxCollider2D", "offset": [1, 2], "size": [3, 4], "isTrigger": true}]})",
                                 "gate.json", error);
  ASSERT_TRUE(t) << error;
  // Like Parse, this gives a null result on failure and puts the cause in error, which the
  // assertion prints.
  SceneObject* o = Instantiate(*t, nullptr, false, &error);
  ASSERT_TRUE(o) << error;
  auto* box = o->GetComponent<BoxCollider>();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->center, glm::vec3(0, 1, 0));
  // Exact comparison works for 0.1 as well, because both sides are rounded to the same float.
  EXPECT_EQ(box->size, glm::vec3(2, 2, 0.1f));
  auto* rb = o->GetComponent<Rigidbody>();
  ASSERT_TRUE(rb);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_FALSE(rb->useGravity);
  EXPECT_EQ(rb->mass, 2.0f);
  auto* box2D = o->GetComponent<BoxCollider2D>();
  ASSERT_TRUE(box2D);
  EXPECT_EQ(box2D->offset, glm::vec2(1, 2));
  EXPECT_EQ(box2D->size, glm::vec2(3, 4));
  EXPECT_EQ(physics->colliderCount(), 1u);  // the disabled MeshCollider stays out
  // 2D colliders are counted apart from 3D ones, so the BoxCollider2D does not show up in the
  // count above.
  EXPECT_EQ(physics->colliderCount2D(), 1u);
}

}  // namespace
