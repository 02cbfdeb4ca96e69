#pragma once
// [SECTION] DragHandler: a component that takes a finger once it moves far enough (scroll views).

#include "engine/ui/PointerEvent.h"

namespace engine {

/// When a pressed finger moves past the drag threshold, the nearest handler at or above the
/// touched graphic that accepts the drag gets it; a press on a button under it is then released
/// without a click.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  /// Offered a drag; false lets the next handler up have it.
  virtual bool OnBeginDrag(const PointerEvent& e) = 0;
  virtual void OnDrag(const PointerEvent& e) = 0;
  /// The finger lifted or was canceled.
  virtual void OnEndDrag(const PointerEvent& e) = 0;
};

}  // namespace engine
