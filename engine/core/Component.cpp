/*
 * Turns changes of a component's enabled flag into hook calls, and ties its routines to the
 * engine's scheduler. SetEnabled goes through RunEnable or RunDisable, which keep enableCalled_
 * and the engine's update list in step. The hooks need an active owner and a component whose
 * OnCreate has run.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const { return IsAlive() && enabled_ && owner_->activeInHierarchy(); }

bool Component::sceneObjectActive() const { return IsAlive() && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || !IsAlive()) return;
  enabled_ = enabled;
  // Before creation or on an inactive object only the flag changes, and no hook runs here.
  if (!created_ || !owner_->activeInHierarchy()) return;
  if (enabled && !enableCalled_) {
    RunEnable();
  } else if (!enabled && enableCalled_) {
    RunDisable();
  }
}

void Component::RunCreate() {
  created_ = true;
  OnCreate();
}

void Component::RunEnable() {
  enableCalled_ = true;
  // The component is listed before its hook runs, so an OnEnable that disables it again finds an
  // entry to remove.
  Engine::Get().OnComponentEnabled(*this);
  OnEnable();
}

void Component::RunDisable() {
  enableCalled_ = false;
  Engine::Get().OnComponentDisabled(*this);
  OnDisable();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!sceneObjectActive()) return {};  // a routine of an inactive owner would be stopped at once
  // Counted before Start, which runs the routine up to its first wait: a StopAllRoutines call in
  // there must not see zero.
  ++routineCount_;
  return Engine::Get().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Get().routines().Stop(handle); }

void Component::StopAllRoutines() {
  if (routineCount_ == 0) return;
  Engine::Get().routines().StopAllOf(*this);
}

}  // namespace engine
