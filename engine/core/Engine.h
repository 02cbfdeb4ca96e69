#pragma once
// [SECTION] Engine: the frame loop, object lifetimes and the engine services.

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/System.h"

namespace engine {

class Component;
class SceneObject;
class RoutineScheduler;

/// The one engine instance of the process. Tests create and shut it down in their fixtures.
class Engine {
 public:
  /// Creates the engine (fails with an assert if one exists).
  static Engine& Create();
  /// Destroys every object (running their destroy hooks), then the services.
  static void Shutdown();
  static Engine& Get();
  static bool Exists();

  /// Runs one frame of unscaledSeconds (headless and tests use 1/60).
  void RunFrame(double unscaledSeconds);
  /// Runs n frames of 1/60 s.
  void RunFrames(int n);

  SceneManager& scenes() { return scenes_; }
  RoutineScheduler& routines() { return *routines_; }

  /// Adds a service; services run in the order they were added within each frame stage.
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    systemIndex_[typeid(T)] = owned.get();
    systems_.push_back(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    auto it = systemIndex_.find(typeid(T));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  /// App hooks: delivered to every active and enabled component, in update order.
  void SendAppPause(bool paused);
  void SendAppFocus(bool focused);
  void SendAppQuit();

  /// Asks the app loop to stop after this frame.
  void RequestQuit(int exitCode = 0);
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

  /// Number of objects waiting to be freed at the end of the frame.
  size_t pendingFrees() const { return graveyard_.size() + componentGraveyard_.size(); }

  // Internals used by SceneObject and Component.
  void AdoptObject(std::unique_ptr<SceneObject> object);
  void OnComponentEnabled(Component& c);
  void OnComponentDisabled(Component& c);
  void BuryObject(SceneObject& object);
  void BuryComponent(std::unique_ptr<Component> component);
  void FlushStarts();
  void NotifySceneUnloading();

 private:
  Engine();
  ~Engine();
  template <class Fn>
  void ForEachLive(Fn&& fn);
  void EndOfFrame();
  void Compact();

  SceneManager scenes_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemIndex_;

  std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> objects_;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::vector<Component*> live_;   // enabled components on active objects, in enable order
  std::vector<Component*> startQueue_;
  size_t liveHoles_ = 0;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  int exitCode_ = 0;
};

}  // namespace engine
