/*
 * Builds and takes down the small UI engine that each test runs in, and makes laid-out objects for
 * it. Setup writes the atlas before the resource root points at its folder, and adds the systems
 * before it creates the canvas, which Make() uses as the default parent. Teardown removes the log
 * sink first, since the sink writes into the fixture.
 */
#include "tests/engine/ui/UiTestSupport.h"

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RegisterUi.h"

using namespace engine;

namespace uitest {

::testing::AssertionResult Near(glm::vec2 a, glm::vec2 b, float eps) {
  // The comparison is strict, and a NaN coordinate fails it.
  if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

void UiFixture::SetUp() {
  Screen::Set(720, 1280);
  // Process id and test name keep the folders of tests that run in parallel apart.
  assets = std::filesystem::temp_directory_path() /
           ("pomelix_ui_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(assets);
  WriteTestAtlas(assets);
  Resources::SetRoot(assets);
  RegisterUiComponents();
  Engine& e = Engine::Create();
  e.AddSystem<InputSystem>();
  e.AddSystem<UiSystem>();
  sink = Log::AddSink([this](LogLevel level, std::string_view text) {
    // Everything but Info is kept, so a test can check that nothing was complained about.
    if (level != LogLevel::Info) warnings.emplace_back(text);
  });
  canvasObject = SceneObject::Create("Canvas");
  canvas = canvasObject->AddComponent<Canvas>();
}

void UiFixture::TearDown() {
  Log::RemoveSink(sink);
  Engine::Shutdown();
  FontLibrary::Shutdown();  // each test starts with a fresh font (and fresh "logged once" state)
  Resources::Clear();
  Screen::Set(720, 1280);
  std::filesystem::remove_all(assets);
}

SceneObject* UiFixture::Make(const std::string& name, SceneObject* parent, glm::vec2 sizeDelta, glm::vec2 position,
                             glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot) {
  SceneObject* o = SceneObject::Create(name, &(parent ? parent : canvasObject)->transform());
  RectTransform* rt = o->AddComponent<RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(sizeDelta);
  rt->SetAnchoredPosition(position);
  return o;
}

}  // namespace uitest
