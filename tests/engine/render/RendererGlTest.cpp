// Pixels of the GL backend: face orientation, the 2D overlay (order, textures, clip rects), sky.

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
using rendertest::ColorDistance;
using rendertest::PixelAt;
using rendertest::RenderFixture;
using rendertest::ScreenPixel;

namespace {

using Rgba = std::array<int, 4>;

class RendererGl : public RenderFixture {
 protected:
  Camera* MakeCamera(const glm::vec3& pos, const glm::vec3& euler, CameraClearFlags clear = CameraClearFlags::SolidColor) {
    SceneObject* o = SceneObject::Create("Cam");
    o->transform().SetPosition(pos);
    o->transform().SetEulerAngles(euler);
    Camera* c = o->AddComponent<Camera>();
    c->clearFlags = clear;
    c->backgroundColor = Color(0, 0, 0);
    return c;
  }
  void Capture() {
    std::string error;
    ASSERT_TRUE(renderer->CaptureFrame(rgba, w, h, error)) << error;
  }
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
};

// Engine rule: cross(b - a, c - a) points out of a triangle's front; back faces are culled.
TEST_F(RendererGl, FrontFacesAreTheOutwardOnes) {
  RENDERTEST_REQUIRE_GL(StartGl(64, 64));
  SceneObject::Create("Look")->AddComponent<RenderSettings>()->fog = false;
  SceneObject* plane = SceneObject::Create("Plane");
  plane->AddComponent<MeshFilter>()->mesh = Mesh::FromData(MeshPrimitives::Plane(4, 4));  // faces +y
  plane->AddComponent<MeshRenderer>()->SetMaterial(Material::Create(Shader::Find("unlit")));
  Camera* cam = MakeCamera({0, 5, 0}, {90, 0, 0});  // above, looking down
  Capture();
  EXPECT_EQ(PixelAt(rgba, w, 32, 32), (Rgba{255, 255, 255, 255})) << "seen from its front";
  cam->transform().SetPosition({0, -5, 0});
  cam->transform().SetEulerAngles({-90, 0, 0});  // below, looking up
  Capture();
  EXPECT_EQ(PixelAt(rgba, w, 32, 32), (Rgba{0, 0, 0, 255})) << "seen from behind: culled";
}

// The overlay draws in order over the scene, honours clip rects (screen pixels from the
// bottom-left) and maps texture (0, 0) to the image's top-left.
TEST_F(RendererGl, OverlayDrawsInOrderWithClipsAndTextures) {
  RENDERTEST_REQUIRE_GL(StartGl(100, 100));
  MakeCamera({0, 0, -5}, {0, 0, 0});
  DrawList2D& o = renderer->overlay();
  const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const glm::vec2 all[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  o.AddQuad(nullptr, all, uv, {1, 0, 0, 1}, {10, 10, 30, 20});  // red, clipped to x 10..40, y 10..30
  const glm::vec2 half[4] = {{50, 0}, {100, 0}, {100, 100}, {50, 100}};
  o.AddQuad(nullptr, half, uv, {1, 1, 1, 0.5f});  // half-transparent white over the right half
  // 2x2 texture: top row red, green; bottom row blue, white.
  auto tex = Texture::FromPixels(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}, false);
  const glm::vec2 corner[4] = {{0, 60}, {40, 60}, {40, 100}, {0, 100}};  // top-left 40x40
  o.AddQuad(tex, corner, uv, {1, 1, 1, 1});
  Capture();
  EXPECT_EQ(ScreenPixel(rgba, w, h, 20, 20), (Rgba{255, 0, 0, 255})) << "inside the clip rect";
  EXPECT_EQ(ScreenPixel(rgba, w, h, 45, 20), (Rgba{0, 0, 0, 255})) << "right of the clip rect";
  EXPECT_EQ(ScreenPixel(rgba, w, h, 20, 35), (Rgba{0, 0, 0, 255})) << "above the clip rect";
  EXPECT_LE(ColorDistance(ScreenPixel(rgba, w, h, 75, 20), Rgba{128, 128, 128, 255}), 2) << "blended 50%";
  EXPECT_EQ(ScreenPixel(rgba, w, h, 10, 90), (Rgba{255, 0, 0, 255})) << "texel (0,0) at the top-left";
  EXPECT_EQ(ScreenPixel(rgba, w, h, 30, 90), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(ScreenPixel(rgba, w, h, 10, 70), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(ScreenPixel(rgba, w, h, 30, 70), (Rgba{255, 255, 255, 255}));
}

// The sky is a vertical gradient: top colour above, horizon colour level, bottom colour below.
TEST_F(RendererGl, SkyShowsTheGradientAroundTheHorizon) {
  RENDERTEST_REQUIRE_GL(StartGl(90, 160));
  RenderSettings* look = SceneObject::Create("Look")->AddComponent<RenderSettings>();
  look->skyTopColor = Color(0, 0, 1);
  look->skyHorizonColor = Color(1, 1, 1);
  look->skyBottomColor = Color(1, 0, 0);
  Camera* cam = MakeCamera({0, 1, 0}, {0, 0, 0}, CameraClearFlags::Sky);
  cam->fieldOfView = 120;
  Capture();
  const Rgba top = PixelAt(rgba, w, 45, 2), mid = PixelAt(rgba, w, 45, 80), bottom = PixelAt(rgba, w, 45, 157);
  EXPECT_GT(top[2], top[0] + 100) << "blue above";
  EXPECT_GT(mid[0], 220);
  EXPECT_GT(mid[2], 220) << "white at the horizon";
  EXPECT_GT(bottom[0], bottom[2] + 100) << "red below";
  EXPECT_EQ(renderer->stats().drawCalls, 1) << "the sky is one draw";
}

TEST_F(RendererGl, BrokenMeshIsSkippedWithAnError) {
  RENDERTEST_REQUIRE_GL(StartGl(32, 32));
  MakeCamera({0, 0, -5}, {0, 0, 0});
  MeshData bad = MeshPrimitives::Box();
  bad.submeshes[0][0] = 999;  // index past the vertices
  SceneObject* o = SceneObject::Create("Bad");
  o->AddComponent<MeshFilter>()->mesh = Mesh::FromData(bad, "bad box");
  o->AddComponent<MeshRenderer>()->SetMaterial(Material::Create(Shader::Find("unlit")));
  rendertest::LogRecorder log;
  Capture();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "mesh bad box not drawn"));
  EXPECT_EQ(PixelAt(rgba, w, 16, 16), (Rgba{0, 0, 0, 255}));
}

}  // namespace
