/*
 * Creates scene objects, runs their components' hooks when the effective active state changes, and
 * destroys them. A new object is listed among its scene's roots and handed to the engine, which
 * owns it; a parent is set only afterwards. Hooks may change the tree while it is being walked, so
 * the walks use copied lists and test the state again between hooks. Destroyed components and
 * objects go to the engine's Bury calls instead of being freed here.
 */
#include "engine/core/SceneObject.h"

#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Copies the pointers so that a hook that adds or destroys components cannot invalidate the
// caller's loop. Components added during the walk are not in the copy.
std::vector<Component*> RawComponents(const std::vector<std::unique_ptr<Component>>& list) {
  std::vector<Component*> out;
  out.reserve(list.size());
  for (const auto& c : list) out.push_back(c.get());
  return out;
}

}  // namespace

SceneObject::SceneObject() : transform_(*this) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name) {
  Engine& engine = Engine::Get();
  auto owned = std::unique_ptr<SceneObject>(new SceneObject());
  SceneObject* raw = owned.get();
  raw->name = std::move(name);
  raw->scene_ = &engine.scenes().activeScene();
  raw->scene_->roots_.push_back(&raw->transform_);
  engine.AdoptObject(std::move(owned));
  return raw;
}

SceneObject* SceneObject::CreateIn(Scene& scene, std::string name, bool active) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject());
  SceneObject* raw = owned.get();
  raw->name = std::move(name);
  // Set directly, without SetActive: there are no components yet, so no hooks are due.
  raw->activeSelf_ = active;
  raw->scene_ = &scene;
  scene.roots_.push_back(&raw->transform_);
  Engine::Get().AdoptObject(std::move(owned));
  return raw;
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
  SceneObject* o = Create(std::move(name));
  // The object starts as a root of the active scene; false keeps its local values, so it sits at
  // the parent's origin.
  if (parent) o->transform_.SetParent(parent, false);
  return o;
}

bool SceneObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (!t->sceneObject().activeSelf_) return false;
  }
  // An object that is not alive counts as inactive, whatever the flags say.
  return IsAlive();
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || !IsAlive()) return;
  // Must be read before the flag changes. Under an inactive parent both readings are false, so
  // switching activeSelf_ runs no hooks.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  OnHierarchyActiveMaybeChanged(was);
}

void SceneObject::OnHierarchyActiveMaybeChanged(bool wasActive) {
  const bool now = activeInHierarchy();
  if (!wasActive && now) {
    ActivateTree();
  } else if (wasActive && !now) {
    DeactivateTree();
  }
}

void SceneObject::ActivateTree() {
  for (Component* c : RawComponents(components_)) {
    if (!c->IsAlive() || !activeInHierarchy()) return;
    if (!c->created_) c->RunCreate();
    // RunCreate may have destroyed or disabled the component, or switched the object off, so
    // everything is tested after it. enableCalled_ prevents a second enable when a nested
    // activation got there first.
    if (c->IsAlive() && c->enabled_ && !c->enableCalled_ && activeInHierarchy()) c->RunEnable();
  }
  std::vector<Transform*> kids = transform_.children();
  for (Transform* t : kids) {
    if (!activeInHierarchy()) return;
    SceneObject& child = t->sceneObject();
    // The parent test skips a child that a hook has moved elsewhere since the copy was made.
    if (child.IsAlive() && child.activeSelf_ && t->parent() == &transform_) child.ActivateTree();
  }
}

void SceneObject::DeactivateTree() {
  for (Component* c : RawComponents(components_)) {
    if (!c->IsAlive()) continue;
    if (c->enableCalled_) c->RunDisable();
    // Routines stop even on a component whose enable hook has not run.
    c->StopAllRoutines();
  }
  std::vector<Transform*> kids = transform_.children();
  for (Transform* t : kids) {
    SceneObject& child = t->sceneObject();
    // A child with activeSelf_ off was inactive already, so its subtree has nothing to disable.
    if (child.IsAlive() && child.activeSelf_ && t->parent() == &transform_) child.DeactivateTree();
  }
}

void SceneObject::MarkPersistent() {
  // Scenes list only roots, so the whole tree moves, even when this is called on a leaf.
  SceneObject& rootObject = transform_.root().sceneObject();
  Scene& target = Engine::Get().scenes().persistentScene();
  if (rootObject.scene_ == &target) return;
  auto& roots = rootObject.scene_->roots_;
  std::erase(roots, &rootObject.transform_);
  target.roots_.push_back(&rootObject.transform_);
  rootObject.SetSceneRecursive(&target);
}

bool SceneObject::persistent() const { return scene_ && scene_->persistent(); }

void SceneObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (Transform* t : transform_.children()) t->sceneObject().SetSceneRecursive(scene);
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component, bool runHooks) {
  assert(component && component->owner_ == nullptr);
  Component* raw = component.get();
  raw->owner_ = this;
  components_.push_back(std::move(component));
  // With runHooks false, or on an inactive object, created_ stays unset and ActivateTree runs the
  // creation hook later.
  if (runHooks && !destroying_ && activeInHierarchy()) {
    raw->RunCreate();
    if (raw->IsAlive() && raw->enabled_ && !raw->enableCalled_ && activeInHierarchy()) raw->RunEnable();
  }
  return raw;
}

std::string SceneObject::Path() const {
  std::string path = name;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) path = t->sceneObject().name + "/" + path;
  return path;
}

namespace {

// Lists a parent before its children, which is also the order in which Destroy runs the hooks.
void CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (Transform* t : o.transform().children()) CollectSubtree(t->sceneObject(), out);
}

}  // namespace

void Destroy(Component* c) {
  if (!c || !c->IsAlive()) return;
  SceneObject& owner = c->sceneObject();
  if (c->enableCalled_) c->RunDisable();
  c->StopAllRoutines();
  if (c->created_) {
    c->created_ = false;  // a second Destroy from inside OnDestroy must not run it twice
    c->OnDestroy();
  }
  // A nested Destroy from OnDestroy skips the hook and buries the component; the outer call then
  // stops here.
  if (!c->IsAlive()) return;
  ObjectTable::Invalidate(*c);
  auto& list = owner.components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == c) {
      // Takes ownership before the erase, which would otherwise delete the component while its own
      // callback may still be running.
      std::unique_ptr<Component> owned = std::move(*it);
      list.erase(it);
      Engine::Get().BuryComponent(std::move(owned));
      break;
    }
  }
}

void SetActive(const Ref<SceneObject>& ref, bool active) {
  if (SceneObject* o = ref.get()) o->SetActive(active);
}

void Destroy(SceneObject* o) {
  if (!o || !o->IsAlive() || o->destroying_) return;
  // Flag the whole subtree first so that hooks cannot destroy parts of it half-way.
  std::vector<SceneObject*> subtree;
  CollectSubtree(*o, subtree);
  // AttachComponent reads this flag too, so a component added by a later hook gets no creation
  // hook, and the OnDestroy pass skips it.
  for (SceneObject* s : subtree) s->destroying_ = true;
  // Every component sees OnDisable, then every component OnDestroy, while all still exist.
  for (SceneObject* s : subtree) {
    for (Component* c : RawComponents(s->components_)) {
      if (!c->IsAlive()) continue;
      if (c->enableCalled_) c->RunDisable();
      c->StopAllRoutines();
    }
  }
  for (SceneObject* s : subtree) {
    for (Component* c : RawComponents(s->components_)) {
      if (!c->IsAlive() || !c->created_) continue;
      c->created_ = false;
      c->OnDestroy();
    }
  }
  // Comes after the hooks so that they can still reach the parent.
  o->transform_.DetachFromParent();
  Engine::Get().BuryObject(*o);
}

}  // namespace engine
