#pragma once
// [SECTION] PointerEvent: what the UI system tells a handler about a finger.

#include <glm/vec2.hpp>

namespace engine {

/// Positions in screen pixels (origin bottom-left, y up).
struct PointerEvent {
  int pointerId = 0;              // the finger id (scripted clicks use UiSystem::kClickPointerId)
  glm::vec2 position{0.0f};       // where the finger is now
  glm::vec2 pressPosition{0.0f};  // where it went down
  glm::vec2 delta{0.0f};          // moved since the previous event
  double time = 0;                // unscaled seconds of the event
};

}  // namespace engine
