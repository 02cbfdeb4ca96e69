/*
 * Checks the renderer's per-frame statistics against hand-counted scenes, on the null backend and
 * on GL. SetUp starts the backend given as the test parameter and adds a camera and two materials;
 * the tests then add objects, render, and read renderer->stats(). One test covers meshes, culling
 * and the sky, the other a trail, particles and overlay quads. Larger totals are written as sums,
 * so a mismatch can be traced to its source.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using rendertest::RenderFixture;

namespace {

enum class Backend { Null, Gl };

// Same scene under both backends: the counts come from the same collection code.
class DrawStats : public RenderFixture, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Null) {
      StartNull(180, 320);
    } else if (!StartGl(180, 320)) {
      // Skipping returns from SetUp, so the camera and materials below aren't made and the test
      // body doesn't run.
      GTEST_SKIP() << "no GL context can be made on this machine: " << glError;
    }
    SceneObject* c = SceneObject::Create("Cam");
    c->transform().SetPosition({0, 0, -10});
    cam = c->AddComponent<Camera>();
    lit = Material::Create(Shader::Find("lit"));
    glass = Material::Create(Shader::Find("transparent"));
  }
  MeshRenderer* Add(const MeshData& data, const glm::vec3& pos, std::vector<std::shared_ptr<Material>> mats) {
    SceneObject* o = SceneObject::Create("Thing");
    o->transform().SetPosition(pos);
    o->AddComponent<MeshFilter>()->mesh = Mesh::FromData(data);
    MeshRenderer* r = o->AddComponent<MeshRenderer>();
    r->materials = std::move(mats);
    return r;
  }
  Camera* cam = nullptr;
  std::shared_ptr<Material> lit, glass;
};

// Splits the box's 36 indices at 18, a multiple of 3, so no triangle is cut in two.
MeshData TwoSubmeshBox() {
  MeshData d = MeshPrimitives::Box();
  std::vector<uint32_t> all = d.submeshes[0];
  d.submeshes = {std::vector<uint32_t>(all.begin(), all.begin() + 18),  // 6 of the 12 triangles each
                 std::vector<uint32_t>(all.begin() + 18, all.end())};
  return d;
}

TEST_P(DrawStats, CountsWhatIsDrawn) {
  const MeshData box = MeshPrimitives::Box();  // 12 triangles
  Add(box, {0, 0, 0}, {lit});
  Add(TwoSubmeshBox(), {2, 0, 0}, {lit, glass});   // two draws: 6 + 6 triangles
  Add(box, {-2, 0, 0}, {lit})->SetEnabled(false);  // hidden
  Add(box, {0, 0, -30}, {lit});                    // behind the camera: culled
  Add(TwoSubmeshBox(), {0, 2, 0}, {lit});          // second submesh lacks a material
  rendertest::LogRecorder log;
  Engine::Get().RunFrame(1.0f / 60.0f);
  const RenderStats& s = renderer->stats();
  EXPECT_EQ(s.cameras, 1);
  // One for the plain box, two for the box with two materials, one for the box whose second
  // submesh is skipped. The disabled box counts neither here nor as culled.
  EXPECT_EQ(s.meshDraws, 4);
  EXPECT_EQ(s.culled, 1);
  EXPECT_EQ(s.drawCalls, 1 + 4) << "sky + four submeshes";
  EXPECT_EQ(s.triangles, 1 + 12 + 6 + 6 + 6) << "sky triangle + mesh triangles";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "submesh 1 has no material"));

  // Counts are per frame, not accumulated; a second camera draws everything again.
  SceneObject* c2 = SceneObject::Create("Cam2");
  c2->transform().SetPosition({0, 0, -10});
  // Clearing only depth draws no sky, so this camera adds its four mesh draws and nothing else: 1
  // + 4 + 4 = 9.
  c2->AddComponent<Camera>()->clearFlags = CameraClearFlags::Depth;
  Engine::Get().RunFrame(1.0f / 60.0f);
  EXPECT_EQ(renderer->stats().cameras, 2);
  EXPECT_EQ(renderer->stats().meshDraws, 8);
  EXPECT_EQ(renderer->stats().drawCalls, 1 + 8) << "only the first camera clears with the sky";
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const auto& l) { return l.second.find("has no material") != std::string::npos; }),
            1)
      << "the missing material is reported once, not every frame";
}

TEST_P(DrawStats, DynamicGeometryAndOverlayCount) {
  // A solid clear costs no sky draw, so the totals below hold only dynamic geometry and overlay.
  cam->clearFlags = CameraClearFlags::SolidColor;
  SceneObject* t = SceneObject::Create("Trail");
  TrailRenderer* trail = t->AddComponent<TrailRenderer>();
  trail->minVertexDistance = 0.01f;
  SceneObject* p = SceneObject::Create("Fx");
  ParticleSystem* ps = p->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  // A lifetime of 5 outlasts the three frames (0.05 s), so all seven particles are alive when
  // counted.
  ps->startLifetime = {5, 5};
  ps->Emit(7);
  for (int i = 0; i < 3; ++i) {
    // Steps of 0.5 are far above minVertexDistance, so three frames leave three points, at x 0,
    // 0.5 and 1, joined by two quads of two triangles each.
    t->transform().SetPosition({0.5f * static_cast<float>(i), 0, 0});
    Engine::Get().RunFrame(1.0f / 60.0f);
  }
  const glm::vec2 corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // Two quads with one texture state make one command; a clipped one a second.
  renderer->overlay().AddQuad(nullptr, corners, uv, glm::vec4(1));
  renderer->overlay().AddQuad(nullptr, corners, uv, glm::vec4(1));
  renderer->overlay().AddQuad(nullptr, corners, uv, glm::vec4(1), {0, 0, 5, 5});
  // Renders without another RunFrame, so the trail and particles stay as the loop left them.
  renderer->OnRender();
  const RenderStats& s = renderer->stats();
  EXPECT_EQ(s.dynamicDraws, 2) << "trail + particles";
  EXPECT_EQ(s.overlayDraws, 2);
  EXPECT_EQ(s.drawCalls, 4);
  // 4 + 14 + 6 = 24. Quads merged into one command still count in full, and so does the clipped
  // one.
  EXPECT_EQ(s.triangles, 2 * 2 + 7 * 2 + 3 * 2) << "trail of 3 points + 7 quads + 3 UI quads";
}

INSTANTIATE_TEST_SUITE_P(Backends, DrawStats, ::testing::Values(Backend::Null, Backend::Gl),
                         [](const ::testing::TestParamInfo<Backend>& p) {
                           // The returned name becomes the test's suffix, as in
                           // CountsWhatIsDrawn/Null, in place of an index.
                           return p.param == Backend::Null ? std::string("Null") : std::string("Gl");
                         });

}  // namespace
