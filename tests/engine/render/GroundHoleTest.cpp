// The ground shader's hole parameters reach the GPU: an offscreen render of a ground quad with two
// holes, probed at known points and compared with a committed reference image.
//
// Regenerate the reference after an intended change of the ground's look:
//   POMELIX_UPDATE_REFERENCES=1 ./build/tests/engine/render/test_engine_render --gtest_filter='*GroundHoles*'
// (run from the repository root), then look at tests/engine/render/reference/ground_holes.png.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSettings.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using rendertest::ColorDistance;
using rendertest::RenderFixture;
using rendertest::ScreenPixel;

namespace {

constexpr const char* kReference = "tests/engine/render/reference/ground_holes.png";
constexpr int kWidth = 180;
constexpr int kHeight = 320;

class GroundHoles : public RenderFixture, public ::testing::WithParamInterface<GlApi> {
 protected:
  void Build() {
    SceneObject* settings = SceneObject::Create("Look");
    settings->AddComponent<RenderSettings>()->fog = false;
    SceneObject* camObj = SceneObject::Create("Top");
    camObj->transform().SetPosition({0, 10, 0});
    camObj->transform().SetEulerAngles({90, 0, 0});  // straight down: screen right = +x, up = +z
    cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 4;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 1);

    ground = Material::Create(Shader::Find("ground"));
    ground->SetColor("_Color", Color(0.9f, 0.8f, 0.6f));
    ground->SetVectorArray("_HolePositions", {{-1, 0, 1.5f, 0}, {1, 0, -1.5f, 0}, {0, 0, -3.2f, 0}});
    ground->SetFloatArray("_HoleRadiuses", {0.8f, 0.6f, 0.5f});
    ground->SetFloat("_HoleCount", 2);  // the third hole is set but not counted
    SceneObject* g = SceneObject::Create("Ground");
    g->AddComponent<MeshFilter>()->mesh = Mesh::FromData(MeshPrimitives::Plane(10, 10));
    g->AddComponent<MeshRenderer>()->SetMaterial(ground);
  }
  std::array<int, 4> At(const glm::vec3& world) {
    const glm::vec3 s = cam->WorldToScreenPoint(world);
    return ScreenPixel(rgba, w, h, s.x, s.y);
  }
  void Capture() {
    std::string error;
    ASSERT_TRUE(renderer->CaptureFrame(rgba, w, h, error)) << error;
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
  }

  Camera* cam = nullptr;
  std::shared_ptr<Material> ground;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
};

const std::array<int, 4> kBlue = {0, 0, 255, 255};

TEST_P(GroundHoles, HolesOpenTheGroundWithADarkRim) {
  RENDERTEST_REQUIRE_GL(StartGl(kWidth, kHeight, GetParam()));
  Build();
  Capture();
  const std::array<int, 4> rim = {61, 41, 77, 255};  // the shader's default rim colour
  struct Probe {
    const char* why;
    glm::vec3 at;
    bool open;
  } probes[] = {
      {"centre of hole 0", {-1, 0, 1.5f}, true},
      {"inside hole 0 near its edge", {-1 + 0.7f, 0, 1.5f}, true},
      {"centre of hole 1 (second array element)", {1, 0, -1.5f}, true},
      {"the third hole is beyond _HoleCount", {0, 0, -3.2f}, false},
      {"plain ground between the holes", {0.5f, 0, 0.2f}, false},
  };
  const std::array<int, 4> plain = At({0.5f, 0, 0.2f});
  EXPECT_GT(ColorDistance(plain, kBlue), 100) << "ground is drawn";
  EXPECT_GT(ColorDistance(plain, rim), 60) << "plain ground is not rim-dark";
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.why);
    const auto px = At(p.at);
    if (p.open) {
      EXPECT_LE(ColorDistance(px, kBlue), 2);
    } else {
      EXPECT_LE(ColorDistance(px, plain), 24);
    }
  }
  // Just outside a hole's radius the rim is dark and clean.
  EXPECT_LE(ColorDistance(At({-1 + 0.8f + 0.03f, 0, 1.5f}), rim), 6);
  EXPECT_LE(ColorDistance(At({1, 0, -1.5f - 0.6f - 0.03f}), rim), 6);

  const char* update = std::getenv("POMELIX_UPDATE_REFERENCES");
  std::string error;
  if (update && *update) {
    ASSERT_TRUE(PngFile::Write(kReference, w, h, rgba, error)) << error;
    GTEST_SKIP() << "reference written to " << kReference << "; look at it before committing";
  }
  int rw = 0, rh = 0;
  std::vector<uint8_t> ref;
  ASSERT_TRUE(PngFile::Read(kReference, rw, rh, ref, error)) << error;
  ASSERT_EQ(rw, w);
  ASSERT_EQ(rh, h);
  int off = 0;
  for (size_t i = 0; i < ref.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(int(ref[i + c]) - int(rgba[i + c])) > 12) {
        ++off;
        break;
      }
    }
  }
  // Edge pixels may round differently on other drivers; anything more is a real change.
  EXPECT_LE(off, w * h / 200) << off << " pixels differ from " << kReference;
}

// The material is shared and changed at run time (the game moves holes): the next frame shows it.
TEST_P(GroundHoles, ChangedParametersShowInTheNextFrame) {
  RENDERTEST_REQUIRE_GL(StartGl(kWidth, kHeight, GetParam()));
  Build();
  Capture();
  const auto plain = At({0.5f, 0, 0.2f});
  ground->SetVectorArray("_HolePositions", {{1.2f, 0, 2.0f, 0}, {1, 0, -1.5f, 0}, {0, 0, -3.2f, 0}});
  ground->SetFloat("_HoleCount", 3);
  Capture();
  EXPECT_LE(ColorDistance(At({-1, 0, 1.5f}), plain), 24) << "the old place of hole 0 is closed";
  EXPECT_LE(ColorDistance(At({1.2f, 0, 2.0f}), kBlue), 2) << "hole 0 opened at its new place";
  EXPECT_LE(ColorDistance(At({0, 0, -3.2f}), kBlue), 2) << "the third hole counts now";
  ground->SetFloat("_HoleCount", 0);
  Capture();
  EXPECT_LE(ColorDistance(At({1, 0, -1.5f}), plain), 24) << "no holes at all";
}

INSTANTIATE_TEST_SUITE_P(Profiles, GroundHoles, ::testing::Values(GlApi::Es3, GlApi::Core33),
                         [](const ::testing::TestParamInfo<GlApi>& p) {
                           return p.param == GlApi::Es3 ? std::string("GLES3") : std::string("GL33Core");
                         });

}  // namespace
