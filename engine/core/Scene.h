#pragma once
// [SECTION] Scene and SceneManager: loaded scenes, the persistent scene, loading by name, search.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Transform;
class Component;

/// A loaded scene: its root objects in order. The persistent scene holds objects that survive loads.
class Scene {
 public:
  explicit Scene(std::string name, bool persistent = false) : name_(std::move(name)), persistent_(persistent) {}
  const std::string& name() const { return name_; }
  const std::vector<Transform*>& roots() const { return roots_; }
  bool persistent() const { return persistent_; }

 private:
  friend class Transform;
  friend class SceneObject;
  friend class SceneManager;
  std::string name_;
  std::vector<Transform*> roots_;
  bool persistent_;
};

/// Reads scene files for the scene manager (provided by the template module).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  /// Reads and checks the scene called name; returns an opaque prepared scene, or nullptr with error set.
  virtual std::shared_ptr<const void> Prepare(const std::string& name, std::string& error) = 0;
  /// Creates the prepared scene's root objects inactive in staging; their wanted active state goes
  /// to wantActive, in the same order. False with error set when something fails (nothing is left).
  virtual bool Build(const std::shared_ptr<const void>& prepared, Scene& staging, std::vector<bool>& wantActive,
                     std::string& error) = 0;
};

/// Progress of an asynchronous scene load.
class AsyncSceneLoad {
 public:
  /// 0 to 1; reaches 1 when the new scene has replaced the old one.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  int step_ = 0;
  std::shared_ptr<const void> prepared_;
};

/// Owns the loaded scenes. Loads replace the active scene at the end of the frame; objects in
/// the persistent scene stay.
class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  /// Requests a load of the scene called name; it takes effect at the end of this frame.
  void LoadScene(const std::string& name);
  /// Starts loading over several frames; the switch happens at the end of the frame in which
  /// the load completes.
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);
  /// Name of the scene that a requested load will bring, or "" when none is pending.
  const std::string& pendingScene() const { return pendingName_; }
  void SetSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }
  SceneSource* source() const { return source_.get(); }

  /// First component of type T that is active and enabled, searching the active scene and
  /// then the persistent one, depth-first in child order.
  template <class T>
  T* FindObjectOfType() const;
  /// First active object with this name ("A/B" paths from a root allowed).
  SceneObject* FindObject(std::string_view nameOrPath) const;
  /// Visits every root of the loaded scenes (active scene first).
  std::vector<Transform*> AllRoots() const;

  // Engine side.
  void ProcessEndOfFrame();
  void ReleaseRetired();
  void DestroyAll();

 private:
  Component* FindComponent(bool (*match)(Component*)) const;
  bool SwitchTo(const std::string& name, const std::shared_ptr<const void>& prepared);

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<SceneSource> source_;
  std::string pendingName_;
  std::vector<std::shared_ptr<AsyncSceneLoad>> asyncLoads_;
  std::vector<std::unique_ptr<Scene>> retired_;  // unloaded scenes, freed after their objects
};

template <class T>
T* SceneManager::FindObjectOfType() const {
  return static_cast<T*>(FindComponent([](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
}

}  // namespace engine
