// The scene-level slicer: pieces as new objects placed like the cut one, with the cut face's
// material after the object's own, and nothing at all when the plane misses.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ObjectSlicer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

// Holds one box under a moved parent, with its own offset, turn and uneven scale. Because none of
// these is the identity, a piece left at default values or given world values as local ones would
// fail the comparisons. The scene objects are plain pointers that the fixture never deletes; the
// engine is created before them and shut down after each test.
class ObjectSlicerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Create();
    parent = engine::SceneObject::Create("Parent");
    parent->transform().SetPosition({10, 0, 0});
    body = engine::SceneObject::Create("Body", &parent->transform());
    body->tag = "Player";
    body->transform().SetLocalPosition({1, 2, 3});
    body->transform().SetLocalEulerAngles({0, 30, 0});
    body->transform().SetLocalScale({2, 1, 1});
    // The unit box spans -0.5 to 0.5 on each axis in its own space, which is the space the cutting
    // planes below are given in.
    mesh = engine::Mesh::FromData(engine::MeshPrimitives::Box({1, 1, 1}), "box");
    body->AddComponent<engine::MeshFilter>()->mesh = mesh;
    skin = engine::Material::Create(nullptr, "skin");
    body->AddComponent<engine::MeshRenderer>()->materials = {skin};
    auto* shadow = body->AddComponent<engine::BlobShadow>();
    shadow->opacity = 0.3f;
    cap = engine::Material::Create(nullptr, "flesh");
  }
  void TearDown() override { engine::Engine::Shutdown(); }

  engine::SceneObject* parent = nullptr;
  engine::SceneObject* body = nullptr;
  // Shared pointers held by the fixture are released only after TearDown, so the mesh and
  // materials outlive the engine shutdown.
  std::shared_ptr<engine::Mesh> mesh;
  std::shared_ptr<engine::Material> skin, cap;
};

TEST_F(ObjectSlicerTest, PiecesArePlacedLikeTheCutObjectAndCarryTheCutFaceMaterial) {
  // The plane is a point and a normal. The result is ordered: the piece on the normal's side comes
  // first.
  const auto pieces = engine::ObjectSlicer::Slice(*body, {{0.1f, 0, 0}, {1, 0, 0}}, {}, cap);
  ASSERT_EQ(pieces.size(), 2u);
  for (engine::SceneObject* p : pieces) {
    SCOPED_TRACE(p->name);
    EXPECT_EQ(p->transform().parent(), &parent->transform());
    EXPECT_EQ(p->transform().localPosition(), body->transform().localPosition());
    const glm::quat a = p->transform().localRotation(), b = body->transform().localRotation();
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 instead of the components.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-6f);
    EXPECT_EQ(p->transform().localScale(), body->transform().localScale());
    EXPECT_EQ(p->tag, "Player");
    EXPECT_TRUE(p->activeInHierarchy());
    const auto* filter = p->GetComponent<engine::MeshFilter>();
    // Both pointers are checked before the lines below follow them.
    ASSERT_TRUE(filter && filter->mesh);
    EXPECT_NE(filter->mesh, mesh) << "a mesh of its own";
    EXPECT_EQ(filter->mesh->data().submeshes.size(), 2u) << "the box's and the cap";
    EXPECT_FALSE(filter->mesh->data().submeshes[1].empty());
    const auto* renderer = p->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(renderer);
    // Materials pair with submeshes by index: 0 is the box's own surface with skin, 1 is the cut
    // face with cap.
    ASSERT_EQ(renderer->materials.size(), 2u);
    EXPECT_EQ(renderer->materials[0], skin);
    EXPECT_EQ(renderer->materials[1], cap);
    const auto* shadow = p->GetComponent<engine::BlobShadow>();
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->opacity, 0.3f);
  }
  EXPECT_EQ(pieces[0]->name, "Body_front");
  EXPECT_EQ(pieces[1]->name, "Body_back");
  // The front piece lies on the side the normal points to, in the object's own x.
  EXPECT_GE(pieces[0]->GetComponent<engine::MeshFilter>()->mesh->bounds().Min().x, 0.1f - 1e-5f);
  // In local x the front piece covers 0.1 to 0.5 and the back piece -0.5 to 0.1; the tolerance
  // allows for rounding of the new vertices.
  EXPECT_LE(pieces[1]->GetComponent<engine::MeshFilter>()->mesh->bounds().Max().x, 0.1f + 1e-5f);
  // The cut object is left as it was.
  EXPECT_TRUE(body->activeSelf());
  EXPECT_EQ(body->GetComponent<engine::MeshFilter>()->mesh, mesh);
  // A second submesh here would mean that the cap had been added to the shared source mesh.
  EXPECT_EQ(mesh->data().submeshes.size(), 1u);
}

TEST_F(ObjectSlicerTest, APlaneThatMissesMakesNothing) {
  // Pieces become siblings of the cut object, so stray ones would show up in the parent's child
  // count.
  const size_t before = parent->transform().childCount();
  // The local box ends at x = 0.5, so 0.6 misses. If the scale of 2 were applied first, the box
  // would reach 1.0 and be cut.
  EXPECT_TRUE(engine::ObjectSlicer::Slice(*body, {{0.6f, 0, 0}, {1, 0, 0}}, {}, cap).empty());
  EXPECT_TRUE(engine::ObjectSlicer::Slice(*body, {{0, 0.5f, 0}, {0, 1, 0}}, {}, cap).empty()) << "only touching a face";
  EXPECT_EQ(parent->transform().childCount(), before);
}

TEST_F(ObjectSlicerTest, AnObjectWithoutAMeshIsReported) {
  rendertest::LogRecorder log;
  engine::SceneObject* empty = engine::SceneObject::Create("Empty");
  // The plane is left at its default, since the call must give up for lack of a mesh, with an
  // empty result and a logged error.
  EXPECT_TRUE(engine::ObjectSlicer::Slice(*empty, {}, {}, cap).empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "slice Empty: no mesh to cut"));
}

TEST_F(ObjectSlicerTest, MissingMaterialsArePaddedSoTheCapStaysOnItsSubmesh) {
  engine::MeshData two = engine::MeshPrimitives::Box({1, 1, 1});
  // Now there are two submeshes but still one material. A cap material simply appended would land
  // at index 1, on the box's second submesh; a null filler at 1 moves it to index 2, where the cut
  // face is.
  two.submeshes.push_back(two.submeshes[0]);  // a second material slot over the same triangles
  body->GetComponent<engine::MeshFilter>()->mesh = engine::Mesh::FromData(std::move(two));
  const auto pieces = engine::ObjectSlicer::Slice(*body, {{0, 0, 0}, {0, 0, 1}}, {}, cap);
  ASSERT_EQ(pieces.size(), 2u);
  const auto& materials = pieces[0]->GetComponent<engine::MeshRenderer>()->materials;
  ASSERT_EQ(materials.size(), 3u);
  EXPECT_EQ(materials[0], skin);
  EXPECT_EQ(materials[1], nullptr);
  EXPECT_EQ(materials[2], cap);
}

}  // namespace
