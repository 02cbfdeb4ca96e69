/*
 * Checks the quality presets, how a chosen level takes effect, and whether it reaches the rendered
 * image. QualitySettings is static state shared by all tests, so those that change it without the
 * fixture call Reset at the end. Cheap settings switch at once, while anti-aliasing and resolution
 * scale wait for a call that passes true. The GL tests then capture frames to see both of these in
 * real pixels.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using rendertest::RenderFixture;

namespace {

TEST(Quality, LevelsDifferWhereItShows) {
  const QualityLevel& low = QualitySettings::Preset(0);
  const QualityLevel& mid = QualitySettings::Preset(3);
  const QualityLevel& top = QualitySettings::Preset(5);
  EXPECT_LT(low.resolutionScale, mid.resolutionScale);
  EXPECT_LT(low.particleBudget, mid.particleBudget);
  EXPECT_LT(mid.particleBudget, top.particleBudget);
  EXPECT_FALSE(low.rimLight);
  EXPECT_FALSE(low.blobShadows);
  EXPECT_TRUE(mid.rimLight);
  EXPECT_EQ(mid.antiAliasing, 0);
  EXPECT_EQ(top.antiAliasing, 4);
  // The levels run from 0 to 5, so -3 gives level 0 and 9 gives level 5.
  EXPECT_EQ(QualitySettings::Preset(-3).name, low.name) << "out of range is clamped";
  EXPECT_EQ(QualitySettings::Preset(9).name, top.name);
}

TEST(Quality, ExpensiveChangesWaitUnlessAsked) {
  // The starting point must be the default level 3, whose anti-aliasing is 0; otherwise the check
  // that 4 samples are held back would prove nothing.
  QualitySettings::Reset();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  QualitySettings::SetQualityLevel(5, false);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  EXPECT_EQ(QualitySettings::particleBudget(), 1.5f) << "cheap settings apply at once";
  EXPECT_EQ(QualitySettings::antiAliasing(), 0) << "MSAA waits for an expensive apply";
  QualitySettings::SetQualityLevel(5, true);
  EXPECT_EQ(QualitySettings::antiAliasing(), 4);
  // Level 0 is now current, but its 0.5 scale is held back while its rim light setting already
  // applies.
  QualitySettings::SetQualityLevel(0, false);
  EXPECT_EQ(QualitySettings::resolutionScale(), 1.0f) << "the scale stays too";
  EXPECT_FALSE(QualitySettings::rimLight());
  QualitySettings::SetQualityLevel(0, true);
  EXPECT_EQ(QualitySettings::resolutionScale(), 0.5f);
  QualitySettings::Reset();
}

TEST(Quality, AntiAliasingTakesSupportedSampleCounts) {
  rendertest::LogRecorder log;
  struct Row {
    // Odd requests are moved to 0, 2, 4 or 8: 3 goes up to 4, 16 comes down to 8, and 1 or a
    // negative count turns anti-aliasing off.
    int asked, used;
  } rows[] = {{0, 0}, {4, 4}, {2, 2}, {3, 4}, {1, 0}, {16, 8}, {-2, 0}};
  for (const Row& r : rows) {
    QualitySettings::SetAntiAliasing(r.asked);
    EXPECT_EQ(QualitySettings::antiAliasing(), r.used) << "asked " << r.asked;
  }
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "anti-aliasing 3 samples: using 4"));
  QualitySettings::Reset();
}

class QualityGl : public RenderFixture {
 protected:
  // A white unlit triangle-edged box turned 30 degrees on black: its edges are the only
  // places where pixels are neither black nor white.
  void BuildEdgeScene() {
    // Fog would tint the box, and its inside would then count as partial pixels.
    SceneObject::Create("Look")->AddComponent<RenderSettings>()->fog = false;
    SceneObject* c = SceneObject::Create("Cam");
    c->transform().SetPosition({0, 0, -4});
    Camera* cam = c->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 0);
    auto white = Material::Create(Shader::Find("unlit"));
    SceneObject* box = SceneObject::Create("Box");
    // Slanted edges cut through pixels; upright ones could fall exactly on pixel borders and leave
    // nothing to blend even with MSAA.
    box->transform().SetEulerAngles({0, 0, 30});
    box->AddComponent<MeshFilter>()->mesh = Mesh::FromData(MeshPrimitives::Box());
    box->AddComponent<MeshRenderer>()->SetMaterial(white);
  }
  // Captures a new frame on each call, so a setting changed just before is measured. One channel
  // is enough because the scene is black and white, and values within 8 of either end count as
  // pure.
  int PartialPixels() {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    // EXPECT is used because a fatal ASSERT cannot return from a function with a result. If the
    // capture fails, the test is already marked as failed.
    EXPECT_TRUE(renderer->CaptureFrame(rgba, w, h, error)) << error;
    int partial = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
      if (rgba[i] > 8 && rgba[i] < 247) ++partial;
    }
    return partial;
  }
};

// SetAntiAliasing reaches the framebuffer the scene is drawn into, and edges get smoothed.
TEST_F(QualityGl, AntiAliasingReachesTheFramebuffer) {
  RENDERTEST_REQUIRE_GL(StartGl(160, 160));
  BuildEdgeScene();
  QualitySettings::SetAntiAliasing(0);
  const int hard = PartialPixels();
  // Read after the capture, so that it describes the target the frame was drawn into.
  EXPECT_EQ(renderer->backend().sceneSamples(), 0);
  EXPECT_EQ(hard, 0) << "without MSAA an unlit edge is all or nothing";
  QualitySettings::SetAntiAliasing(4);
  const int smooth = PartialPixels();
  EXPECT_EQ(renderer->backend().sceneSamples(), 4);
  EXPECT_GT(smooth, 50) << "with 4 samples the edges blend";
  QualitySettings::SetAntiAliasing(0);
  EXPECT_EQ(PartialPixels(), 0) << "and turning it off again works without a new context";
}

TEST_F(QualityGl, ResolutionScaleShrinksTheSceneButNotTheWindow) {
  RENDERTEST_REQUIRE_GL(StartGl(200, 300));
  BuildEdgeScene();
  // The scale is one of the expensive settings, so true is needed. Half of 200 by 300 is the 100
  // by 150 scene expected below.
  QualitySettings::SetQualityLevel(0, true);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(renderer->CaptureFrame(rgba, w, h, error)) << error;
  EXPECT_EQ(renderer->backend().sceneSize(), glm::ivec2(100, 150));
  EXPECT_EQ(w, 200) << "the frame is upscaled to the window";
  EXPECT_EQ(h, 300);
  // Red byte of column 100 in row 150, the middle of the full-size frame: (150 * 200 + 100) * 4 =
  // 120400.
  EXPECT_EQ(rgba[(150 * 200 + 100) * 4], 255) << "the box still covers the centre";
}

}  // namespace
