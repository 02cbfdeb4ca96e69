/*
 * Saves rendered frames as PNG files and checks both the pixels and how failures are reported.
 * Build makes the scene, a screenshot is requested, and RunFrame then carries the request out and
 * reports through the callback or the log. One GL test reads its file back and compares it with a
 * direct capture; the other tests provoke a failure, with the null backend or with a path that
 * can't be written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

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
using rendertest::PixelAt;
using rendertest::RenderFixture;

namespace {

class Screenshots : public RenderFixture {
 protected:
  void TearDown() override {
    RenderFixture::TearDown();
    // remove only returns false when the file is absent, so tests that never write one pass
    // through here too.
    std::filesystem::remove(path);
  }
  // A solid clear, one unlit red box in the middle and a green UI square in the top-left corner.
  void Build() {
    // Fog could tint the box, and the pixel test compares exact colours.
    SceneObject::Create("Look")->AddComponent<RenderSettings>()->fog = false;
    SceneObject* c = SceneObject::Create("Cam");
    c->transform().SetPosition({0, 0, -5});
    Camera* cam = c->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 0);
    auto red = Material::Create(Shader::Find("unlit"));
    red->SetColor("_Color", Color(1, 0, 0));
    SceneObject* box = SceneObject::Create("Box");
    box->AddComponent<MeshFilter>()->mesh = Mesh::FromData(MeshPrimitives::Box());
    box->AddComponent<MeshRenderer>()->SetMaterial(red);
  }
  void AddUi() {
    const float H = static_cast<float>(Screen::height());
    // Screen y counts from the bottom, so H - 20 to H is the top 20 rows: 180 to 200 in a window
    // 200 pixels high.
    const glm::vec2 corners[4] = {{0, H - 20}, {20, H - 20}, {20, H}, {0, H}};
    const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    renderer->overlay().AddQuad(nullptr, corners, uv, {0, 1, 0, 1});
  }
  std::string path = (std::filesystem::temp_directory_path() / ("pomelix_shot_" + std::to_string(::getpid()) + ".png")).string();
};

// A queued screenshot is written at the next frame; the PNG holds the same pixels as a direct
// capture, top row first (the UI square shows at the top-left).
TEST_F(Screenshots, PngRoundTripKeepsPixelsAndOrientation) {
  RENDERTEST_REQUIRE_GL(StartGl(120, 200));
  Build();
  bool called = false, ok = false;
  // The callback writes to locals by reference, so it has to run before the test returns; the
  // RunFrame below completes it.
  renderer->RequestScreenshot(path, [&](bool success, const std::string& error) {
    called = true;
    ok = success;
    EXPECT_TRUE(error.empty()) << error;
  });
  // The UI fills the overlay after the frame has started; a system does that in the real loop.
  struct UiSystem : System {
    std::function<void()> fill;
    void OnPreRender() override { fill(); }
  };
  Engine::Get().AddSystem<UiSystem>().fill = [&] { AddUi(); };
  Engine::Get().RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(called);
  ASSERT_TRUE(ok);

  int w = 0, h = 0;
  std::vector<uint8_t> png;
  std::string error;
  ASSERT_TRUE(PngFile::Read(path, w, h, png, error)) << error;
  EXPECT_EQ(w, 120);
  EXPECT_EQ(h, 200);
  EXPECT_EQ(PixelAt(png, w, 5, 5), (std::array<int, 4>{0, 255, 0, 255})) << "UI square at the top-left";
  EXPECT_EQ(PixelAt(png, w, w - 5, 5), (std::array<int, 4>{0, 0, 0, 255})) << "clear colour elsewhere";
  EXPECT_EQ(PixelAt(png, w, w / 2, h / 2), (std::array<int, 4>{255, 0, 0, 255})) << "the unlit box";

  std::vector<uint8_t> direct;
  int dw = 0, dh = 0;
  // AddUi doesn't run again before this capture, so equality with the file also requires the
  // overlay to still hold the quad from the last frame.
  ASSERT_TRUE(renderer->CaptureFrame(direct, dw, dh, error)) << error;
  EXPECT_EQ(direct, png) << "the file holds exactly the rendered frame";
}

TEST_F(Screenshots, HeadlessScreenshotFailsLoudly) {
  StartNull();
  Build();
  rendertest::LogRecorder log;
  // ok starts true so that the false expected below can only come from the callback.
  bool called = false, ok = true;
  renderer->RequestScreenshot(path, [&](bool success, const std::string&) {
    called = true;
    ok = success;
  });
  Engine::Get().RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(called);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "screenshot " + path + " failed"));
  EXPECT_FALSE(std::filesystem::exists(path));
  std::string error;
  EXPECT_FALSE(renderer->SaveScreenshot(path, error));
  EXPECT_FALSE(error.empty());
}

TEST_F(Screenshots, UnwritablePathIsReported) {
  RENDERTEST_REQUIRE_GL(StartGl(64, 64));
  Build();
  rendertest::LogRecorder log;
  // No callback is passed, so the log is where the failure has to show.
  renderer->RequestScreenshot("/nonexistent-dir/shot.png");
  Engine::Get().RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot write"));
}

}  // namespace
