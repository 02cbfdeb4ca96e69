#pragma once
// [SECTION] SceneObject: a node of a scene with a name, tag, transform and components.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

/// A node of a scene. Created with Create() (or by instantiating a template), owned by the
/// engine, freed at the end of the frame in which Destroy() was called.
class SceneObject final : public Object {
 public:
  /// A new active root object in the active scene.
  static SceneObject* Create(std::string name = "");
  /// A new object under parent (local position zero), active.
  static SceneObject* Create(std::string name, Transform* parent);
  /// A new root in the given scene (the template instantiator builds into a staging scene).
  static SceneObject* CreateIn(Scene& scene, std::string name, bool active);

  std::string name;
  std::string tag = "Untagged";
  bool hidden = false;  // kept out of dumps and scene searches by name (singleton hosts)

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  /// Active and every ancestor active; what decides whether components run.
  bool activeInHierarchy() const;
  /// Activation runs creation/enable hooks of the subtree; deactivation runs disable hooks.
  void SetActive(bool active);

  /// Moves this object's root into the persistent scene, which survives scene loads.
  void MarkPersistent();
  bool persistent() const;
  Scene* scene() const { return scene_; }
  bool IsDestroying() const { return destroying_; }

  /// Adds a component. On an object active in the hierarchy its creation and enable hooks run at
  /// once; on an inactive one they run when it first becomes active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
  }
  /// Adds an already constructed component (used by the template instantiator).
  Component* AttachComponent(std::unique_ptr<Component> component, bool runHooks = true);

  /// First live component of type T (or derived), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (!c->IsAlive()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (!c->IsAlive()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  /// Depth-first search of this object and its descendants.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy()) {
      if (T* t = GetComponent<T>()) return t;
    }
    for (Transform* child : transform_.children()) {
      if (T* t = child->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy()) {
      for (T* t : GetComponents<T>()) out.push_back(t);
    }
    for (Transform* child : transform_.children()) child->sceneObject().GetComponentsInChildren(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Path of names from the root, "Root/Child/Leaf".
  std::string Path() const;

  ~SceneObject() override;

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend class SceneManager;
  friend void Destroy(SceneObject*);
  friend void Destroy(Component*);
  SceneObject();

  void SetSceneRecursive(Scene* scene);
  void OnHierarchyActiveMaybeChanged(bool wasActive);
  void ActivateTree();    // runs hooks for every object of the subtree that is now active
  void DeactivateTree();  // runs disable hooks for the subtree

  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool destroying_ = false;
};

/// Sets the object `ref` names active or inactive; nothing when it is gone.
void SetActive(const Ref<SceneObject>& ref, bool active);

/// Destroys the object and its subtree: disable and destroy hooks run now, handles read as none
/// from now on, storage is freed at the end of the frame. Safe inside any callback.
void Destroy(SceneObject* object);
/// Destroys one component the same way.
void Destroy(Component* component);

}  // namespace engine
