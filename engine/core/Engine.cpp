#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

Engine* g_engine = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;

}  // namespace

Engine::Engine() : routines_(std::make_unique<RoutineScheduler>()) {}

Engine::~Engine() = default;

Engine& Engine::Create() {
  assert(!g_engine && "Engine::Create called twice");
  Time::Reset();
  g_engine = new Engine();
  return *g_engine;
}

void Engine::Shutdown() {
  if (!g_engine) return;
  Engine& e = *g_engine;
  // Destroy hooks run first, while routines, services and Get still work. Only then are the buried
  // objects freed.
  e.scenes_.DestroyAll();
  e.routines_->Clear();
  e.graveyard_.clear();
  e.componentGraveyard_.clear();
  e.scenes_.ReleaseRetired();
  e.live_.clear();
  e.startQueue_.clear();
  // Systems go before the remaining objects: their destructors may still look objects up.
  while (!e.systems_.empty()) e.systems_.pop_back();
  e.systemIndex_.clear();
  e.objects_.clear();
  delete g_engine;
  g_engine = nullptr;
}

Engine& Engine::Get() {
  assert(g_engine && "no Engine: call Engine::Create first");
  return *g_engine;
}

bool Engine::Exists() { return g_engine != nullptr; }

void Engine::AdoptObject(std::unique_ptr<SceneObject> object) {
  // The key is read before the move empties the pointer; BuryObject later finds the owner by it.
  SceneObject* raw = object.get();
  objects_.emplace(raw, std::move(object));
}

// Takes the whole subtree with an explicit stack. Every component and object stops resolving at
// once, but the memory stays in the graveyard, so code still running inside one of them can
// return.
void Engine::BuryObject(SceneObject& root) {
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (Transform* t : o->transform().children()) stack.push_back(&t->sceneObject());
    for (const auto& c : o->components()) {
      if (c->enableCalled_) OnComponentDisabled(*c);
      ObjectTable::Invalidate(*c);
    }
    ObjectTable::Invalidate(*o);
    auto it = objects_.find(o);
    if (it != objects_.end()) {
      graveyard_.push_back(std::move(it->second));
      objects_.erase(it);
    }
  }
}

void Engine::BuryComponent(std::unique_ptr<Component> component) {
  if (component->enableCalled_) OnComponentDisabled(*component);
  componentGraveyard_.push_back(std::move(component));
}

void Engine::OnComponentEnabled(Component& c) {
  // The index is the slot about to be filled, which lets OnComponentDisabled clear it without a
  // search.
  c.liveIndex_ = live_.size();
  live_.push_back(&c);
  // startQueued_ prevents a second entry when a component is disabled and enabled again before the
  // flush.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
}

void Engine::OnComponentDisabled(Component& c) {
  if (c.liveIndex_ < live_.size() && live_[c.liveIndex_] == &c) {
    live_[c.liveIndex_] = nullptr;
    ++liveHoles_;
  }
  c.liveIndex_ = static_cast<size_t>(-1);
  // A component disabled (or buried with its object) before its first flush leaves the start
  // queue: its storage may be freed at the end of this frame, before the next flush reads it.
  // Enabled again, it is queued again.
  if (c.startQueued_) {
    std::replace(startQueue_.begin(), startQueue_.end(), &c, static_cast<Component*>(nullptr));
    c.startQueued_ = false;
  }
}

void Engine::FlushStarts() {
  // OnStart may enable further components; they start in the same flush.
  while (!startQueue_.empty()) {
    std::vector<Component*> queue;
    queue.swap(startQueue_);
    for (Component* c : queue) {
      if (!c) continue;  // left the queue when it was disabled
      c->startQueued_ = false;
      if (c->IsAlive() && c->enableCalled_ && !c->started_) {
        c->started_ = true;
        c->OnStart();
      }
    }
  }
}

template <class Fn>
void Engine::ForEachLive(Fn&& fn) {
  // Components enabled during the walk are appended and wait for the next frame.
  const size_t n = live_.size();
  // Walks by index because a callback may grow live_ and move its storage. The slot is read anew
  // each time, so a component disabled earlier in the walk is skipped.
  for (size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (!c || !c->started_ || !c->enableCalled_ || !c->IsAlive()) continue;
    fn(c);
  }
}

void Engine::RunFrame(double unscaledSeconds) {
  Time::BeginFrame(unscaledSeconds);
  for (auto& s : systems_) s->OnInput();

  const float fixedDt = Time::fixedDeltaTime();
  // Unspent time carries over. With a 0.02 s step at scale 1, frames of 1/60 s run 0 steps, then 1
  // with about 0.0133 s left. A time scale of 0 adds nothing.
  fixedAccumulator_ += unscaledSeconds * Time::timeScale();
  int steps = 0;
  // The small tolerance keeps rounding in the sum from delaying a step that is due.
  while (fixedAccumulator_ + 1e-7 >= fixedDt && steps < kMaxFixedStepsPerFrame) {
    // Flushed before each step, so OnStart precedes a component's first FixedUpdate.
    FlushStarts();
    Time::BeginFixedStep();
    ForEachLive([](Component* c) { c->FixedUpdate(); });
    for (auto& s : systems_) s->OnFixedStep(fixedDt);
    Time::EndFixedStep();
    fixedAccumulator_ -= fixedDt;
    ++steps;
  }
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;  // a long stall: drop the backlog

  // Needed again: the fixed steps may have enabled components, and there may have been no step at
  // all.
  FlushStarts();
  ForEachLive([](Component* c) { c->Update(); });
  routines_->Tick();
  for (auto& s : systems_) s->OnTweens();
  ForEachLive([](Component* c) { c->LateUpdate(); });
  for (auto& s : systems_) s->OnPreRender();
  for (auto& s : systems_) s->OnRender();
  EndOfFrame();
}

void Engine::RunFrames(int n) {
  for (int i = 0; i < n; ++i) RunFrame(1.0 / 60.0);
}

void Engine::EndOfFrame() {
  for (auto& s : systems_) s->OnEndFrame();
  scenes_.ProcessEndOfFrame();
  // Destructors of freed components must not reach the engine; their hooks have run already.
  componentGraveyard_.clear();
  graveyard_.clear();
  scenes_.ReleaseRetired();
  Compact();
}

void Engine::Compact() {
  if (liveHoles_ == 0) return;
  size_t w = 0;
  for (size_t r = 0; r < live_.size(); ++r) {
    if (!live_[r]) continue;
    // Survivors slide down in order and their stored index follows; a stale index would make
    // OnComponentDisabled miss its slot.
    live_[r]->liveIndex_ = w;
    live_[w++] = live_[r];
  }
  live_.resize(w);
  liveHoles_ = 0;
}

void Engine::NotifySceneUnloading() {
  for (auto& s : systems_) s->OnSceneUnloading();
}

void Engine::SendAppPause(bool paused) {
  ForEachLive([paused](Component* c) { c->OnAppPause(paused); });
}

void Engine::SendAppFocus(bool focused) {
  ForEachLive([focused](Component* c) { c->OnAppFocus(focused); });
}

void Engine::SendAppQuit() {
  ForEachLive([](Component* c) { c->OnAppQuit(); });
}

void Engine::RequestQuit(int exitCode) {
  quitRequested_ = true;
  exitCode_ = exitCode;
}

}  // namespace engine
