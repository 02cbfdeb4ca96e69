/*
 * Checks that the UI's draw list reaches the screen through the renderer. One test uses a null
 * backend and compares the overlay with the draw list; the other draws with GL offscreen and
 * compares the captured picture with the software rasteriser's. Each test sets up its screen or
 * window first and then hands a backend to Start, which builds the engine and the demo. TearDown
 * undoes the global state in dependency order.
 */
#include <gtest/gtest.h>

#include "tests/engine/render/RenderTestSupport.h"

#include <cmath>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/TestArt.h"

using namespace engine;

namespace {

// The demo template with a renderer: the UI reaches the screen through the renderer's overlay.
class UiOnScreen : public ::testing::Test {
 protected:
  // The engine is not created here, because Start needs the backend that each test chooses.
  void SetUp() override {
    QualitySettings::Reset();
    assets = std::filesystem::temp_directory_path() / ("pomelix_ui_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(assets / "UiTest");
    uitest::WriteTestAtlas(assets);
    std::filesystem::copy_file(std::filesystem::path(POMELIX_UI_TEST_ASSETS) / "UiTest/UiDemo.json",
                               assets / "UiTest/UiDemo.json", std::filesystem::copy_options::overwrite_existing);
    Resources::SetRoot(assets);
    RegisterUiComponents();
  }
  // The renderer belongs to the engine and may still use the window, so the engine is shut down
  // first. Screen and quality settings outlive a test, so they are put back for the next one.
  void TearDown() override {
    Engine::Shutdown();
    window.reset();
    FontLibrary::Shutdown();
    Resources::Clear();
    QualitySettings::Reset();
    Screen::Set(720, 1280);
    std::filesystem::remove_all(assets);
  }
  // Returns void because ASSERT_TRUE can only be used in a function that does. The UI system is
  // added before the renderer.
  void Start(std::unique_ptr<RenderBackend> backend) {
    Engine& e = Engine::Create();
    e.AddSystem<InputSystem>();
    ui = &e.AddSystem<UiSystem>();
    renderer = &e.AddSystem<Renderer>(std::move(backend));
    renderer->autoPresent = false;
    std::string error;
    ASSERT_TRUE(InstantiatePath("UiTest/UiDemo", nullptr, false, &error)) << error;
    e.RunFrames(2);
  }
  std::filesystem::path assets;
  std::unique_ptr<Window> window;
  // Both pointers are borrowed from the engine and are invalid once it shuts down.
  UiSystem* ui = nullptr;
  Renderer* renderer = nullptr;
};

}  // namespace

TEST_F(UiOnScreen, HeadlessTheRenderersOverlayCarriesTheUi) {
  Screen::Set(720, 1280);
  Start(RenderBackend::CreateNull());
  const DrawList2D& overlay = renderer->overlay();
  ASSERT_FALSE(ui->drawList().commands().empty());
  EXPECT_EQ(overlay.vertices().size(), ui->drawList().vertices().size());
  // Comparing the whole index list also shows that nothing else was added to the overlay and that
  // no index was shifted.
  EXPECT_EQ(overlay.indices(), ui->drawList().indices());
  EXPECT_EQ(renderer->stats().overlayDraws, int(ui->drawList().commands().size()));
}

TEST_F(UiOnScreen, TheGlPictureMatchesTheUisDrawList) {
  WindowOptions o;
  o.width = 360;
  o.height = 640;
  o.offscreen = true;
  o.vsync = false;
  std::string error;
  rendertest::HoldVideoForProcess();  // unloading the GL driver would strand its allocations
  window = Window::Create(o, error);
  std::unique_ptr<RenderBackend> backend = window ? RenderBackend::CreateGl(*window, error) : nullptr;
  // A machine without GL skips the test instead of failing it. The engine has not been started at
  // this point.
  if (!backend) GTEST_SKIP() << "no GL context can be made on this machine: " << error;
  Start(std::move(backend));
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer->CaptureFrame(rgba, w, h, error)) << error;
  ASSERT_EQ(w, 360);
  ASSERT_EQ(h, 640);
  const uitest::Pixels soft = uitest::Rasterise(ui->drawList(), w, h);
  // Same geometry, same textures: only filtering and blending rounding may differ, mostly at edges.
  double total = 0;
  int bad = 0;
  // Both images are RGBA with the same row order, so one index serves both. Each pixel counts by
  // its worst colour channel, and alpha is left out.
  for (size_t i = 0; i < rgba.size(); i += 4) {
    int worst = 0;
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(rgba[i + size_t(k)]) - int(soft.rgba[i + size_t(k)])));
    total += worst;
    bad += worst > 48;
  }
  // 360 x 640 is 230400 pixels, so the 2% limit below allows fewer than 4608 clearly different
  // ones.
  const double pixels = double(rgba.size() / 4);
  EXPECT_LT(total / pixels, 3.0) << "mean difference per pixel";
  EXPECT_LT(double(bad) / pixels, 0.02) << "share of pixels that differ clearly";
}
