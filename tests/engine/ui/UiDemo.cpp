// ui_demo: builds the widget demo template and writes what the UI draws to a PNG.
//   ui_demo OUT.png [--screen WxH] [--page N] [--click PATH]... [--frames N] [--gl 1]
// Drawn by the test rasteriser from the UI's draw list (no GPU needed), or with --gl 1 by the
// renderer into an offscreen window and read back (a screenshot).

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/TestArt.h"

using namespace engine;

// Returns 2 for bad arguments, 1 when GL, the template, a click or the output fails, and 0
// otherwise. The stages depend on their order: assets on disk, then global setup, then the
// optional window, then the engine, whose systems use all of these.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ui_demo OUT.png [--screen WxH] [--page N] [--click PATH]... [--frames N] [--gl 1]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  int width = 720, height = 1280, page = -1, frames = 30;
  bool gl = false;
  std::vector<std::string> clicks;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    // Both numbers must parse. A value such as "720" yields one, matches no other flag and ends in
    // the error below.
    if (flag == "--screen" && std::sscanf(value.c_str(), "%dx%d", &width, &height) == 2) continue;
    if (flag == "--page") {
      page = std::stoi(value);
      continue;
    }
    if (flag == "--frames") {
      frames = std::stoi(value);
      continue;
    }
    if (flag == "--gl") {
      gl = value == "1";
      continue;
    }
    if (flag == "--click") {
      clicks.push_back(value);
      continue;
    }
    std::fprintf(stderr, "ui_demo: bad argument %s %s\n", flag.c_str(), value.c_str());
    return 2;
  }
  // The process id keeps runs at the same time from sharing a folder, which matters because the
  // folder is deleted at the end.
  const std::filesystem::path assets = std::filesystem::temp_directory_path() / ("pomelix_ui_demo_" + std::to_string(::getpid()));
  std::filesystem::create_directories(assets / "UiTest");
  uitest::WriteTestAtlas(assets);
  std::filesystem::copy_file(std::filesystem::path(POMELIX_UI_TEST_ASSETS) / "UiTest/UiDemo.json",
                             assets / "UiTest/UiDemo.json", std::filesystem::copy_options::overwrite_existing);
  Resources::SetRoot(assets);
  Screen::Set(width, height);
  // Comes before the template is instantiated, so that the component types it names are already
  // registered.
  RegisterUiComponents();
  std::unique_ptr<Window> window;
  std::unique_ptr<RenderBackend> backend;
  if (gl) {
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    o.vsync = false;
    o.resizable = false;
    std::string error;
    window = Window::Create(o, error);
    if (window) backend = RenderBackend::CreateGl(*window, error);
    // backend is null both when the window failed and when the context failed, so one check covers
    // both, and error holds the reason for either. The engine does not exist yet, so the folder is
    // all that has to be removed.
    if (!backend) {
      Log::Error("ui_demo: no GL: " + error);
      std::filesystem::remove_all(assets);
      return 1;
    }
  }
  Engine& engine = Engine::Create();
  engine.AddSystem<InputSystem>();
  UiSystem& ui = engine.AddSystem<UiSystem>();
  // Stays null without --gl, and that choice selects how the picture is made further down.
  Renderer* renderer = backend ? &engine.AddSystem<Renderer>(std::move(backend)) : nullptr;
  if (renderer) renderer->autoPresent = false;
  int rc = 0;
  SceneObject* demo = InstantiatePath("UiTest/UiDemo");
  if (!demo) {
    rc = 1;
  } else {
    // One frame runs before any input, so the widgets are laid out when the page is set and paths
    // are clicked.
    engine.RunFrames(1);
    if (page >= 0) {
      if (Transform* store = demo->transform().Find("Store")) store->sceneObject().GetComponent<PagedScrollView>()->SetPage(page, false);
    }
    for (const std::string& path : clicks) {
      // A failed click marks the run as failed but does not stop it, so the picture is still
      // written. The frame that follows lets one click take effect before the next.
      if (!ui.Click(path)) rc = 1;
      engine.RunFrames(1);
    }
    // Gives page turns and other motion time to advance before the picture is taken.
    engine.RunFrames(frames);
    std::string error;
    bool written = false;
    if (renderer) {
      written = renderer->SaveScreenshot(out.string(), error);
    } else {
      written = uitest::WritePng(out, uitest::Rasterise(ui.drawList(), Screen::width(), Screen::height()));
    }
    if (!written) {
      // error is empty on the rasteriser path, because WritePng logs the reason itself.
      Log::Error("ui_demo: cannot write " + out.string() + (error.empty() ? "" : ": " + error));
      rc = 1;
    } else {
      Log::Info("ui_demo: wrote " + out.string());
    }
  }
  Engine::Shutdown();  // the renderer goes before its window
  window.reset();
  // Resources are released after the engine that uses them has gone and before their files are
  // deleted.
  Resources::Clear();
  std::filesystem::remove_all(assets);
  return rc;
}
