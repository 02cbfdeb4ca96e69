#pragma once
// [SECTION] Touch: one finger's state in the current frame.
//
// Screen pixels: origin at the bottom-left of the window, x right, y up (the same axes as the
// UI's world coordinates and as DrawList2D).

#include <glm/vec2.hpp>

namespace engine {

/// Where a finger is in its life this frame. Began and Ended/Canceled always last one frame each.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// A finger on the screen (the mouse counts as one finger while its left button is held).
struct Touch {
  int fingerId = 0;               // stable from Began to Ended; reused afterwards
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0f};       // screen pixels, origin bottom-left, y up
  glm::vec2 deltaPosition{0.0f};  // pixels moved since the previous frame
  glm::vec2 startPosition{0.0f};  // pixels, where the finger went down
};

}  // namespace engine
