#pragma once
// [SECTION] Input: the frame's touches, fed from SDL events and from scenario scripts.
//
// Events are queued as they arrive and turned into the frame's touch list once per frame by
// InputSystem (OnInput). Each finger changes phase at most once per frame: a finger that goes
// down and up between two frames shows Began in one frame and Ended in the next.
//
// SDL positions are mapped through Screen's letterbox: touches are in picture pixels, and a finger
// that goes down on a bar beside the picture is not the game's. Captures (InputCapture) see every
// finger first and may take it for its whole life; the touch list shows only the fingers they left.

#include <vector>

#include "engine/input/Touch.h"

union SDL_Event;

namespace engine {

class InputCapture;

/// Process-wide touch state. Main thread only.
class Input {
 public:
  /// Touches of the current frame that no capture holds, in the order their fingers went down.
  static int touchCount();
  /// Touch i of the current frame (0 <= i < touchCount()).
  static const Touch& GetTouch(int index);
  /// The current frame's touch of this finger, or nullptr.
  static const Touch* FindTouch(int fingerId);

  /// Feeds an SDL event: finger events and the left mouse button as one finger, mapped to picture
  /// pixels (a press on a bar is ignored); mouse events SDL makes from touches, and touches it
  /// makes from the mouse, are ignored. Escape and Android's back key (AC_BACK) press back. Focus
  /// loss and going to the background cancel every finger. Other events: ignored.
  static void HandleSdlEvent(const SDL_Event& event);
  /// Queues a touch from a script: Began puts the finger down at (x, y) screen pixels, Moved
  /// moves it, Ended lifts it, Canceled cancels it; Stationary does nothing. A sequence that
  /// makes no sense (a move of a finger that is not down) is logged and ignored.
  static void InjectTouch(int fingerId, TouchPhase phase, float x, float y);
  /// Cancels every finger that is down (app paused, focus lost).
  static void CancelAll();

  /// Queues a press of the back key (Escape on the desktop, the back button on Android).
  static void PressBack();
  /// True once in a frame in which back was pressed and no capture or earlier caller took it.
  static bool ConsumeBack();
  /// True when back was pressed this frame, taken or not.
  static bool backPressed();

  /// Adds a capture on top of the others; it must be removed (RemoveCapture) before it dies.
  static void AddCapture(InputCapture* capture);
  /// Removes a capture; the fingers it held stay hidden from the game until they end.
  static void RemoveCapture(InputCapture* capture);

  /// Builds the frame's touch list from the queued events (InputSystem calls this).
  static void BeginFrame();
  /// Forgets every touch and queued event (engine start, tests).
  static void Reset();
};

}  // namespace engine
