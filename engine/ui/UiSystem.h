#pragma once
// [SECTION] UiSystem: lays out the canvases, routes touches to widgets and fills the UI draw list.
//
// Touches (OnInput, after InputSystem): each finger that goes down is hit-tested against the
// raycast-target graphics of the active canvases from the top-most (last drawn) down; the first
// hit takes the finger. The nearest PressHandler at or above that graphic is pressed; lifting
// the finger over it clicks it. When the finger moves past the drag threshold, the nearest
// DragHandler that accepts takes it and the press is released without a click. A hit graphic
// with no handler (a full-screen image) just swallows the touch.
// Drawing (OnPreRender): every active graphic, depth-first in child order, canvases by sortingOrder,
// into drawList() and, when there is a Renderer, into its overlay (drawn over the 3D scene).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/render/DrawList2D.h"

namespace engine {

class Component;
class Graphic;
class SceneObject;
struct Touch;
struct PointerEvent;

/// The UI service. Add it after InputSystem.
class UiSystem : public System {
 public:
  static constexpr int kClickPointerId = -1000;  // finger id of scripted clicks

  // System stages: OnInput lays out and routes touches; OnPreRender lays out and draws.
  void OnInput() override;
  void OnPreRender() override;
  void OnSceneUnloading() override;

  /// The UI of the last OnPreRender, in screen pixels, back to front.
  const DrawList2D& drawList() const { return drawList_; }
  /// Lays out every active canvas now (done every frame; call it after a change to read positions).
  void UpdateLayout();
  /// Fills the draw list (and the renderer's overlay) now; done in OnPreRender.
  void BuildDrawList();

  /// The top-most graphic that takes a touch at this screen point, or nullptr.
  Graphic* RaycastTop(glm::vec2 screenPoint);
  /// True while the finger is over a UI raycast target, or went down on one; for the game to
  /// ignore touches the UI has. Valid for the current frame's touches.
  bool IsPointerOverUi(int fingerId);
  /// True when the screen point is over a UI raycast target.
  bool IsPointerOverUi(glm::vec2 screenPoint);

  /// Taps the button (or toggle) at an object path ("Canvas/ResultView/btnClaim") as a finger
  /// would, at its screen centre, through the same hit test. Fails (false, with the reason logged
  /// as an error or stored in *error) when the object is missing, inactive, not a button, not
  /// interactable or covered by something else.
  bool Click(const std::string& objectPath, std::string* error = nullptr);
  /// Screen-pixel centre of the active UI object at an object path, laid out now (where a finger
  /// would press it); nullopt when there is no such active object.
  std::optional<glm::vec2> ScreenCenterOf(const std::string& objectPath);

  /// True when a finger going down at the centre of the object's rect would press its button or
  /// toggle: active, interactable and not covered by anything that takes touches.
  bool TapReaches(SceneObject& object);

  /// Canvas units a finger must move before a drag starts (default 12).
  void SetDragThreshold(float canvasUnits) { dragThreshold_ = canvasUnits; }
  float dragThreshold() const { return dragThreshold_; }

 private:
  struct Item {
    Graphic* graphic;
    float alpha;       // canvas group alpha above it
    bool blocks;       // canvas groups above let it take touches
    glm::vec4 clip;    // screen pixels x, y, w, h; w < 0 = none
    float ppu;         // canvas scale
  };
  struct Pointer {
    Ref<SceneObject> hit;      // the graphic's object that took the finger
    Ref<Component> press;      // its PressHandler
    Ref<Component> drag;       // the DragHandler that took the finger
    glm::vec2 pressPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
    bool over = false;         // over the press handler now
    bool dragging = false;
    bool beganOnUi = false;
  };

  void Collect(std::vector<Item>& out);
  void Route(const Touch& touch);
  Component* PressHandlerUnder(glm::vec2 screenPoint);
  void Release(Pointer& p, const PointerEvent& e, bool click);

  DrawList2D drawList_;
  std::vector<Item> items_;
  std::map<int, Pointer> pointers_;
  std::map<int, bool> overUi_;  // this frame's fingers
  float dragThreshold_ = 12;    // canvas units
};

}  // namespace engine
