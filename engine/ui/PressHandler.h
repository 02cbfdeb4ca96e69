#pragma once
// [SECTION] PressHandler: a component that reacts to a finger pressing it (buttons, toggles).

#include "engine/ui/PointerEvent.h"

namespace engine {

/// Implemented by components next to (or above) a raycast target. The nearest handler at or
/// above the touched graphic receives the finger's press; it keeps it until the finger lifts.
class PressHandler {
 public:
  virtual ~PressHandler() = default;
  /// The finger went down over this handler.
  virtual void OnPointerDown(const PointerEvent&) {}
  /// The pressing finger moved back over this handler.
  virtual void OnPointerEnter(const PointerEvent&) {}
  /// The pressing finger moved off this handler.
  virtual void OnPointerExit(const PointerEvent&) {}
  /// The press ended (finger up, canceled, or a drag took the finger over).
  virtual void OnPointerUp(const PointerEvent&) {}
  /// The finger lifted over this handler without a drag taking it: a tap.
  virtual void OnPointerClick(const PointerEvent&) {}
};

}  // namespace engine
