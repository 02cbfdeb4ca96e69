#pragma once
// [SECTION] InputSystem: turns queued touch events into the frame's touches at the input stage.

#include "engine/core/System.h"

namespace engine {

/// Add it before any system that reads touches in OnInput (the UI).
class InputSystem : public System {
 public:
  InputSystem();
  ~InputSystem() override;
  /// Builds this frame's touches (Input::BeginFrame).
  void OnInput() override;
  /// A back key nobody took this frame is logged ("back: nothing to close"); on the desktop it
  /// does nothing else.
  void OnEndFrame() override;
};

}  // namespace engine
