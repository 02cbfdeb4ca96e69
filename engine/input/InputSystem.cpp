/*
 * Ties Input's process-wide state to this object's lifetime, resetting it at both ends; registered
 * captures survive the reset.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

InputSystem::InputSystem() { Input::Reset(); }
InputSystem::~InputSystem() { Input::Reset(); }
void InputSystem::OnInput() { Input::BeginFrame(); }

void InputSystem::OnEndFrame() {
  if (Input::ConsumeBack()) Log::Info("back: nothing to close");
}

}  // namespace engine
