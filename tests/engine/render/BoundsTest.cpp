/*
 * Compares the world boxes of mesh renderers with values worked out by hand, then checks the blob
 * shadow's footprint, which rests on the same boxes. The fixture starts the null renderer before
 * each test, so no window is needed. Boxes are built first and then moved, turned, scaled or
 * edited, so the bounds must follow the current transform and mesh data, not those at creation.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using rendertest::RenderFixture;

namespace {

class RendererBounds : public RenderFixture {
 protected:
  void SetUp() override { StartNull(); }
  // The mesh offset is added to the vertices, not to the transform, so the mesh's own box leaves
  // the object's origin. Its bounds have to be recalculated after that and before the data is
  // moved into the mesh. The renderer is returned because its object and transform can be reached
  // from it.
  MeshRenderer* MakeBox(const glm::vec3& size, Transform* parent = nullptr, glm::vec3 meshOffset = glm::vec3(0.0f)) {
    MeshData d = MeshPrimitives::Box(size);
    for (glm::vec3& p : d.positions) p += meshOffset;
    d.RecalculateBounds();
    SceneObject* o = parent ? SceneObject::Create("Box", parent) : SceneObject::Create("Box");
    o->AddComponent<MeshFilter>()->mesh = Mesh::FromData(std::move(d));
    return o->AddComponent<MeshRenderer>();
  }
};

// The tolerance absorbs the rounding that rotations bring in.
void ExpectBounds(const Bounds& b, const glm::vec3& center, const glm::vec3& size) {
  EXPECT_NEAR(b.center.x, center.x, 1e-4f);
  EXPECT_NEAR(b.center.y, center.y, 1e-4f);
  EXPECT_NEAR(b.center.z, center.z, 1e-4f);
  EXPECT_NEAR(b.size.x, size.x, 1e-4f);
  EXPECT_NEAR(b.size.y, size.y, 1e-4f);
  EXPECT_NEAR(b.size.z, size.z, 1e-4f);
}

// A 2 x 1 x 1 box placed in different ways; expected world boxes worked out by hand.
TEST_F(RendererBounds, WorldBoxFollowsPositionRotationScaleAndParents) {
  // A 2 x 1 rectangle turned 45 degrees spans (2 + 1) / sqrt(2) on both axes, which is 1.5 *
  // sqrt(2), about 2.12.
  const float r2 = std::sqrt(2.0f);
  struct Row {
    const char* why;
    // The parent's values are applied in world space and the box's own relative to the parent. In
    // the row with the turned parent, the child offset (1, 0, 0) becomes (0, 0, -1) after 90
    // degrees about y, and adding the parent's position gives (10, 0, -1).
    glm::vec3 parentPos, parentEuler, parentScale;
    glm::vec3 pos, euler, scale;
    glm::vec3 meshOffset;
    glm::vec3 center, size;
  } rows[] = {
      {"untouched: the mesh's own box", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0},
       {0, 0, 0}, {2, 1, 1}},
      {"moved", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 2, 3}, {2, 1, 1}},
      {"quarter turn about y swaps x and z", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 90, 0}, {1, 1, 1},
       {0, 0, 0}, {0, 0, 0}, {1, 1, 2}},
      {"45 degrees about z grows x and y", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 45}, {1, 1, 1},
       {0, 0, 0}, {0, 0, 0}, {1.5f * r2, 1.5f * r2, 1}},
      {"non-uniform scale", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {0, 0, 0}, {0, 0, 0},
       {4, 3, 4}},
      {"parent moved and turned: child offset turns with it", {10, 0, 0}, {0, 90, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, 0},
       {1, 1, 1}, {0, 0, 0}, {10, 0, -1}, {1, 1, 2}},
      {"parent scale applies to the child's offset and size", {0, 0, 0}, {0, 0, 0}, {2, 2, 2}, {0, 1, 0}, {0, 0, 0},
       {1, 1, 1}, {0, 0, 0}, {0, 2, 0}, {4, 2, 2}},
      {"mesh box off its origin, flipped upside down", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {180, 0, 0},
       {1, 1, 1}, {0, 1, 0}, {0, -1, 0}, {2, 1, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform().SetPosition(r.parentPos);
    parent->transform().SetEulerAngles(r.parentEuler);
    parent->transform().SetLocalScale(r.parentScale);
    MeshRenderer* mr = MakeBox({2, 1, 1}, &parent->transform(), r.meshOffset);
    // The local setters are needed here: world setters would cancel the parent's part in the
    // result.
    mr->transform().SetLocalPosition(r.pos);
    mr->transform().SetLocalEulerAngles(r.euler);
    mr->transform().SetLocalScale(r.scale);
    ExpectBounds(mr->bounds(), r.center, r.size);
    // The null renderer's frame (culling included) does not change the answer.
    Engine::Get().RunFrame(1.0f / 60.0f);
    ExpectBounds(mr->bounds(), r.center, r.size);
    Destroy(parent);
  }
}

TEST_F(RendererBounds, BoundsTrackLaterMovesAndMeshEdits) {
  MeshRenderer* mr = MakeBox({1, 1, 1});
  mr->transform().SetPosition({0, 0, 5});
  ExpectBounds(mr->bounds(), {0, 0, 5}, {1, 1, 1});
  MeshFilter* f = mr->sceneObject().GetComponent<MeshFilter>();
  // The version is read before the data is opened for writing, so that the comparison covers the
  // whole edit.
  const uint64_t before = f->mesh->version();
  MeshData& d = f->mesh->MutableData();
  for (glm::vec3& p : d.positions) p *= 3.0f;
  // The loop writes straight into the positions, so the mesh's box must be worked out again. The
  // vertices lie around the mesh origin, so scaling by 3 changes the size from 1 to 3 and leaves
  // the center at z = 5.
  d.RecalculateBounds();
  EXPECT_GT(f->mesh->version(), before) << "edits must reach the GPU copy";
  ExpectBounds(mr->bounds(), {0, 0, 5}, {3, 3, 3});
}

// The object has no mesh filter at all; the answer is then a box of zero size at its position, not
// one at the world origin.
TEST_F(RendererBounds, WithoutAMeshTheBoundsAreThePosition) {
  SceneObject* o = SceneObject::Create("Empty");
  o->transform().SetPosition({4, 5, 6});
  MeshRenderer* mr = o->AddComponent<MeshRenderer>();
  ExpectBounds(mr->bounds(), {4, 5, 6}, {0, 0, 0});
}

// The blob shadow takes its size from the bounds of the body and its children.
TEST_F(RendererBounds, BlobShadowSitsUnderTheBodyAndFadesWithHeight) {
  MeshRenderer* body = MakeBox({1, 1, 1});
  // The body spans x from -0.5 to 0.5 and the child from 1.5 to 2.5. Together they span 3 units
  // around x = 1, which gives the expected center and diameter; the depth of 1 along z does not
  // reduce it.
  MakeBox({1, 1, 1}, &body->transform())->transform().SetLocalPosition({2, 0, 0});  // a child widens it
  BlobShadow* shadow = body->sceneObject().AddComponent<BlobShadow>();
  shadow->sizeMultiplier = 1.0f;
  // Opacity falls in a line over this height, measured from the bottom of the body: 1 unit up
  // leaves 1 - 1/2 of it.
  shadow->fadeHeight = 2.0f;
  body->transform().SetPosition({0, 0.5f, 3});  // resting on the ground
  glm::vec3 c;
  float d = 0, a = 0;
  // The results come back through the arguments, so a false return must end the test before they
  // are compared.
  ASSERT_TRUE(shadow->Footprint(c, d, a));
  EXPECT_NEAR(c.x, 1.0f, 1e-4f);
  EXPECT_NEAR(c.y, 0.0f, 1e-4f);
  EXPECT_NEAR(c.z, 3.0f, 1e-4f);
  EXPECT_NEAR(d, 3.0f, 1e-4f);
  EXPECT_NEAR(a, shadow->opacity, 1e-4f);
  body->transform().SetPosition({0, 1.5f, 3});  // bottom 1 unit up: half faded
  ASSERT_TRUE(shadow->Footprint(c, d, a));
  EXPECT_NEAR(a, shadow->opacity * 0.5f, 1e-4f);
  // The whole box now lies below the ground, from y = -2.5 to -1.5, and there is no footprint to
  // draw.
  body->transform().SetPosition({0, -2.0f, 3});  // fell through a hole
  EXPECT_FALSE(shadow->Footprint(c, d, a));
}

}  // namespace
