#pragma once
// [SECTION] InputCapture: a view over the whole game (an advertisement's) that takes fingers and
// the back key before the UI and the game see them.

#include "engine/input/Touch.h"

namespace engine {

/// Registered with Input::AddCapture. Input asks the captures while it builds the frame's touches
/// (in InputSystem's stage, before any reader), the last added first.
class InputCapture {
 public:
  virtual ~InputCapture() = default;
  /// Asked once per frame for each finger nobody holds; true takes the finger until it ends. A
  /// finger taken after it began shows Canceled to the game in that frame, then nothing.
  virtual bool WantsTouch(const Touch& touch) = 0;
  /// The frame's state of a finger this holds, from the frame it was taken to the frame it ends.
  virtual void OnCapturedTouch(const Touch& touch) = 0;
  /// The back key went down this frame; true takes it (Input::ConsumeBack then answers false).
  virtual bool OnBack() { return false; }
};

}  // namespace engine
