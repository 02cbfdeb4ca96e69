#pragma once
// [SECTION] Canvas: the root of a UI tree, sized to the screen.
//
// The canvas is 720 canvas units wide whatever the screen; its height follows the screen's aspect
// (720 x 1280 on a 9:16 phone). Its Transform is placed and scaled so that the world positions of
// UI objects are screen pixels (origin bottom-left, y up). Put it on a root object.

#include <tuple>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace engine {

class RectTransform;
class SceneObject;

/// Root of a UI tree. Draw order is depth-first child order below it; canvases with a higher
/// sortingOrder draw (and take touches) above lower ones.
class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 720.0f;  // canvas units across the screen

  int sortingOrder = 0;  // higher draws on top

  /// Screen pixels per canvas unit: screen width / 720.
  float scaleFactor() const;
  /// Size of the canvas rect in canvas units: 720 x (screen height / scaleFactor).
  glm::vec2 size() const;
  /// Follows the screen size and lays out the whole tree (the UI system calls this every frame).
  void Refresh();
  /// The canvas's rect (driven by the canvas; added when missing).
  RectTransform& rectTransform() const;

  /// Enabled root canvases (nested canvases belong to their root), by sortingOrder, then by the
  /// order in which they were enabled.
  static std::vector<Canvas*> ActiveRootCanvases();
  /// The nearest canvas at or above o, or nullptr.
  static Canvas* Of(const SceneObject& o);

  // Component hooks: lays out at once; enabled canvases are the ones drawn and touched.
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  static constexpr auto Fields = std::tuple{Field("sortingOrder", &Canvas::sortingOrder)};

 private:
  uint64_t enableSerial_ = 0;
};

}  // namespace engine
