#pragma once
// [SECTION] Input: the frame's touches, fed from SDL events and from scenario scripts.
//
// Events are queued as they arrive and turned into the frame's touch list once per frame by
// InputSystem (OnInput). Each finger changes phase at most once per frame: a finger that goes
// down and up between two frames shows Began in one frame and Ended in the next.

#include <vector>

#include "engine/input/Touch.h"

union SDL_Event;

namespace engine {

/// Process-wide touch state. Main thread only.
class Input {
 public:
  /// Touches of the current frame, in the order their fingers went down.
  static int touchCount();
  /// Touch i of the current frame (0 <= i < touchCount()).
  static const Touch& GetTouch(int index);
  /// The current frame's touch of this finger, or nullptr.
  static const Touch* FindTouch(int fingerId);

  /// Feeds an SDL event: finger events (scaled to screen pixels) and the left mouse button as
  /// one finger; mouse events SDL makes from touches, and touches it makes from the mouse, are
  /// ignored. Focus loss and going to the background cancel every finger. Other events: ignored.
  static void HandleSdlEvent(const SDL_Event& event);
  /// Queues a touch from a script: Began puts the finger down at (x, y) screen pixels, Moved
  /// moves it, Ended lifts it, Canceled cancels it; Stationary does nothing. A sequence that
  /// makes no sense (a move of a finger that is not down) is logged and ignored.
  static void InjectTouch(int fingerId, TouchPhase phase, float x, float y);
  /// Cancels every finger that is down (app paused, focus lost).
  static void CancelAll();

  /// Builds the frame's touch list from the queued events (InputSystem calls this).
  static void BeginFrame();
  /// Forgets every touch and queued event (engine start, tests).
  static void Reset();
};

}  // namespace engine
