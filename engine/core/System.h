#pragma once
// [SECTION] System: an engine service driven at fixed points of the frame.

namespace engine {

/// Engine services (input, physics, tweens, renderer, ...) hook into the frame here. The frame:
/// OnInput -> fixed steps (components' FixedUpdate, then OnFixedStep) -> Update -> routines ->
/// OnTweens -> LateUpdate -> OnPreRender -> OnRender -> end of frame (OnEndFrame, frees, scene switch).
class System {
 public:
  virtual ~System() = default;
  virtual void OnInput() {}
  virtual void OnFixedStep(float /*dt*/) {}
  virtual void OnTweens() {}
  virtual void OnPreRender() {}
  virtual void OnRender() {}
  virtual void OnEndFrame() {}
  /// Called before the scene's objects are destroyed by a scene switch.
  virtual void OnSceneUnloading() {}
};

}  // namespace engine
