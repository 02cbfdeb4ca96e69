/*
 * Holds the active and persistent scenes, searches them and swaps the active one at the end of a
 * frame. Load requests are only recorded when made; ProcessEndOfFrame then has the source prepare
 * the data and calls SwitchTo, which builds the new scene aside before tearing down the old one.
 * Replaced scenes wait in a retired list until ReleaseRetired is called.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Untitled")), persistent_(std::make_unique<Scene>("Persistent", true)) {}

SceneManager::~SceneManager() = default;

// A later request in the same frame replaces an earlier one. An empty name means that nothing is
// pending.
void SceneManager::LoadScene(const std::string& name) { pendingName_ = name; }

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncSceneLoad>();
  op->name_ = name;
  asyncLoads_.push_back(op);
  return op;
}

namespace {

bool MatchActiveComponent(Component* c, bool (*match)(Component*)) { return c->isActiveAndEnabled() && match(c); }

Component* SearchTree(Transform* t, bool (*match)(Component*)) {
  SceneObject& o = t->sceneObject();
  // Testing activeSelf is enough, because the walk starts at a root and never descends below an
  // inactive object.
  if (!o.IsAlive() || !o.activeSelf()) return nullptr;
  for (const auto& c : o.components()) {
    if (c->IsAlive() && MatchActiveComponent(c.get(), match)) return c.get();
  }
  for (Transform* child : t->children()) {
    if (Component* c = SearchTree(child, match)) return c;
  }
  return nullptr;
}

}  // namespace

Component* SceneManager::FindComponent(bool (*match)(Component*)) const {
  // The active scene goes first, so a match there wins over one in the persistent scene.
  for (Scene* scene : {active_.get(), persistent_.get()}) {
    for (Transform* root : scene->roots_) {
      if (Component* c = SearchTree(root, match)) return c;
    }
  }
  return nullptr;
}

SceneObject* SceneManager::FindObject(std::string_view nameOrPath) const {
  const size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (Transform* root : AllRoots()) {
      if (root->sceneObject().name != rootName) continue;
      // For "A/B/C" the root must be named "A" and "B/C" is looked up below it. If that fails, the
      // search goes on, as several roots may share a name.
      Transform* t = root->Find(nameOrPath.substr(slash + 1));
      if (t && t->sceneObject().activeInHierarchy()) return &t->sceneObject();
    }
    return nullptr;
  }
  // Depth-first over active objects.
  std::vector<Transform*> stack;
  std::vector<Transform*> roots = AllRoots();
  // Pushed in reverse so that the first root is popped first; children below are handled the same
  // way.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    SceneObject& o = t->sceneObject();
    if (!o.IsAlive() || !o.activeSelf()) continue;
    if (o.name == nameOrPath) return &o;
    const auto& kids = t->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

std::vector<Transform*> SceneManager::AllRoots() const {
  std::vector<Transform*> out = active_->roots_;
  out.insert(out.end(), persistent_->roots_.begin(), persistent_->roots_.end());
  return out;
}

bool SceneManager::SwitchTo(const std::string& name, const std::shared_ptr<const void>& prepared) {
  Engine& engine = Engine::Get();
  // Build first: a scene that fails to build leaves the current one running.
  auto staging = std::make_unique<Scene>(name);
  std::vector<bool> wantActive;
  std::string error;
  if (!source_->Build(prepared, *staging, wantActive, error)) {
    Log::Error("scene " + name + " failed to load: " + error);
    for (Transform* root : std::vector<Transform*>(staging->roots_)) Destroy(&root->sceneObject());
    return false;
  }
  engine.NotifySceneUnloading();
  // Destroy hooks may create objects in the scene being left; those go with it.
  for (int pass = 0; pass < 8 && !active_->roots_.empty(); ++pass) {
    // Iterate over a copy, as destroying a root takes it out of the scene's list. The pass limit
    // ends the loop even if hooks keep creating new roots.
    for (Transform* root : std::vector<Transform*>(active_->roots_)) Destroy(&root->sceneObject());
  }
  // Destroyed objects still point to their scene until their storage is freed, so the Scene must
  // outlive them.
  retired_.push_back(std::move(active_));
  active_ = std::move(staging);
  // Hooks of the new scene run now, root by root, with every object of the scene present.
  std::vector<Transform*> roots = active_->roots_;
  // Walk the snapshot, not the live list: wantActive is matched by index, and hooks may add or
  // remove roots. A root without an entry in wantActive stays inactive.
  for (size_t i = 0; i < roots.size(); ++i) {
    SceneObject& o = roots[i]->sceneObject();
    if (o.IsAlive() && i < wantActive.size() && wantActive[i]) o.SetActive(true);
  }
  Log::Info("scene loaded: " + name);
  return true;
}

void SceneManager::ProcessEndOfFrame() {
  if (!source_) {
    if (!pendingName_.empty()) Log::Error("scene " + pendingName_ + " cannot load: no scene source");
    pendingName_.clear();
    asyncLoads_.clear();
    return;
  }
  for (size_t i = 0; i < asyncLoads_.size(); ++i) {
    // Hold a copy of the pointer and loop by index, because hooks run by SwitchTo may call
    // LoadSceneAsync and reallocate the vector.
    std::shared_ptr<AsyncSceneLoad> op = asyncLoads_[i];
    if (op->step_ == 0) {
      std::string error;
      op->prepared_ = source_->Prepare(op->name_, error);
      if (!op->prepared_) {
        Log::Error("scene " + op->name_ + " failed to load: " + error);
        op->failed_ = true;
        op->done_ = true;
        continue;
      }
      // One step is taken per call: the first prepares and reports 0.5, the second reports 0.9,
      // the third switches and reports 1.0. A failed Prepare ends the load at once.
      op->progress_ = 0.5f;
      op->step_ = 1;
    } else if (op->step_ == 1) {
      op->progress_ = 0.9f;
      op->step_ = 2;
    } else if (op->step_ == 2) {
      const bool ok = SwitchTo(op->name_, op->prepared_);
      op->prepared_.reset();
      op->failed_ = !ok;
      op->progress_ = 1.0f;
      op->done_ = true;
      op->step_ = 3;
    }
  }
  std::erase_if(asyncLoads_, [](const auto& op) { return op->done_; });

  if (!pendingName_.empty()) {
    // Copy and clear the name before switching, so that a LoadScene call from a hook of the new
    // scene is kept for the next call. Running after the async loads, this request has the last
    // word on the active scene.
    const std::string name = pendingName_;
    pendingName_.clear();
    std::string error;
    auto prepared = source_->Prepare(name, error);
    if (!prepared) {
      Log::Error("scene " + name + " failed to load: " + error);
    } else {
      SwitchTo(name, prepared);
    }
  }
}

void SceneManager::ReleaseRetired() { retired_.clear(); }

void SceneManager::DestroyAll() {
  for (Scene* scene : {active_.get(), persistent_.get()}) {
    for (Transform* root : std::vector<Transform*>(scene->roots_)) Destroy(&root->sceneObject());
  }
}

}  // namespace engine
