#pragma once
// [SECTION] SceneSingleton<T>: one manager of type T per process, on a hidden persistent object.

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

/// Base of every manager. The first access to T::Instance() finds an active T in the loaded
/// scenes or creates one on a new hidden object; that object survives scene loads. A second T
/// created later (a copy placed in a scene that is loaded again) destroys its own object.
template <class T>
class SceneSingleton : public engine::Component {
 public:
  /// The registered instance, created on first use.
  static T* Instance();
  /// True when an instance is registered (does not create one).
  static bool HasInstance() { return bool(_instance); }

  /// Runs once, when this component becomes the registered instance.
  virtual void SingletonInit() {}

  void OnCreate() override;

 protected:
  static inline engine::Ref<T> _instance;
};

template <class T>
T* SceneSingleton<T>::Instance() {
  if (T* t = _instance.get()) return t;
  if (T* found = engine::Engine::Get().scenes().FindObjectOfType<T>()) {
    _instance = found;
    return found;
  }
  engine::SceneObject* host = engine::SceneObject::Create("");
  host->hidden = true;
  // The creation hook registers the new component and runs SingletonInit.
  host->AddComponent<T>();
  return _instance.get();
}

template <class T>
void SceneSingleton<T>::OnCreate() {
  sceneObject().MarkPersistent();
  if (T* existing = _instance.get(); existing && existing != static_cast<T*>(this)) {
    engine::Destroy(&sceneObject());
    return;
  }
  _instance = static_cast<T*>(this);
  SingletonInit();
}
