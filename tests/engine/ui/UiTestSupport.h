#pragma once
// Shared pieces of the UI tests: an engine with input and UI, UI objects, a generated atlas,
// and a software rasteriser for draw lists.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/TestArt.h"

namespace uitest {

/// Success when a and b agree within eps in x and y; the failure shows both points.
::testing::AssertionResult Near(glm::vec2 a, glm::vec2 b, float eps);

/// Engine with InputSystem and UiSystem, a 720x1280 screen, the UI components registered, a
/// temporary assets folder with the test atlas, and a root canvas called "Canvas".
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// A UI object under parent (the canvas when null) with the given layout.
  engine::SceneObject* Make(const std::string& name, engine::SceneObject* parent = nullptr,
                            glm::vec2 sizeDelta = {100, 100}, glm::vec2 position = {0, 0},
                            glm::vec2 anchorMin = {0.5f, 0.5f}, glm::vec2 anchorMax = {0.5f, 0.5f},
                            glm::vec2 pivot = {0.5f, 0.5f});
  void Frame(int n = 1) { engine::Engine::Get().RunFrames(n); }
  engine::UiSystem& Ui() { return *engine::Engine::Get().GetSystem<engine::UiSystem>(); }
  std::vector<std::string> Warnings() const { return warnings; }

  std::filesystem::path assets;
  engine::SceneObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
  std::vector<std::string> warnings;  // W and E lines logged during the test
  int sink = 0;
};

}  // namespace uitest
