#pragma once
// [SECTION] Component: behaviour attached to a scene object, with the engine's lifecycle hooks.
//
// Hook order for one component: OnCreate (when added to an active object, or when its object
// first becomes active) -> OnEnable -> OnStart (once, before its first Update) -> Update /
// LateUpdate / FixedUpdate every frame while active and enabled -> OnDisable -> OnDestroy.

#include <cstddef>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
class Collider2D;

class Component : public Object {
 public:
  ~Component() override;

  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  /// Enabling or disabling runs OnEnable/OnDisable when the object is active in the hierarchy.
  void SetEnabled(bool enabled);
  /// Alive, enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  /// Alive and on an object active in the hierarchy (enabled or not); routines run while true.
  bool sceneObjectActive() const;

  /// Starts a routine owned by this component. It runs until its first wait at once; it ends
  /// when it returns, when this component is destroyed or its object is deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Lifecycle hooks.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // App hooks, delivered to every active and enabled component.
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppFocus(bool /*focused*/) {}
  virtual void OnAppQuit() {}
  // Contacts, delivered at the fixed step to components on both objects of a pair.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collider& /*other*/) {}
  virtual void OnCollisionEnter2D(Collider2D& /*other*/) {}

 protected:
  Component() = default;

 private:
  friend class SceneObject;
  friend class Engine;
  friend void Destroy(Component*);
  friend void Destroy(SceneObject*);
  void RunCreate();
  void RunEnable();
  void RunDisable();

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;     // OnCreate ran
  bool enableCalled_ = false;  // OnEnable ran and OnDisable not yet
  bool started_ = false;
  bool startQueued_ = false;
  size_t liveIndex_ = static_cast<size_t>(-1);  // slot in the engine's update list
  uint32_t routineCount_ = 0;                   // routines started and maybe still running
};

}  // namespace engine
