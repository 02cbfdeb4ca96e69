/*
 * Keeps coroutine frames in a list and drives them. Start takes a frame over and runs it to its
 * first wait, Tick later resumes those that are ready, and Kill destroys them. An entry whose
 * frame is null is dead and stays in the list until Tick sweeps it, so indices hold during a pass.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle frame = routine.Release();
  if (!frame) return {};
  const uint64_t id = nextId_++;
  entries_.push_back(Entry{frame, owner.id(), &owner, id});
  // Run synchronously up to the first wait.
  Resume(entries_.size() - 1);
  // Look the entry up again by id, as the first run may have changed the list. A routine that has
  // already ended yields the zero handle.
  auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == entries_.end() || !it->frame) return {};
  return RoutineHandle{id};
}

void RoutineScheduler::Resume(size_t index) {
  // A running routine can start another, which nests this call. Saving both fields keeps a stop
  // request for the inner routine from reaching the outer one.
  const uint64_t outerRunning = runningId_;
  const bool outerKill = killRunning_;
  runningId_ = entries_[index].id;
  killRunning_ = false;
  Routine::Handle frame = entries_[index].frame;
  frame.resume();  // may start routines (appended, so indices stay valid) or stop any routine
  const bool kill = killRunning_ || frame.done();
  runningId_ = outerRunning;
  killRunning_ = outerKill;
  if (kill) {
    for (Entry& e : entries_) {
      if (e.frame == frame) {
        e.frame = {};
        break;
      }
    }
    frame.destroy();
  }
}

void RoutineScheduler::Kill(Entry& e) {
  if (e.id == runningId_ && e.frame) {
    // Destroying a frame that is executing is undefined; finish it when it suspends.
    killRunning_ = true;
    return;
  }
  if (e.frame) {
    Routine::Handle f = e.frame;
    // Clear the entry before destroying: destructors of the routine's locals may call Stop, which
    // must find no frame here.
    e.frame = {};
    f.destroy();
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (Entry& e : entries_) {
    if (e.id == handle.id) Kill(e);
  }
}

void RoutineScheduler::StopAllOf(const Component& owner) {
  for (Entry& e : entries_) {
    if (e.ownerPtr == &owner && e.owner == owner.id()) Kill(e);
  }
}

void RoutineScheduler::Tick() {
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Routine::Handle frame = entries_[i].frame;
    if (!frame) continue;
    Object* owner = ObjectTable::Resolve(entries_[i].owner);
    auto* c = static_cast<Component*>(owner);
    if (!c || !c->sceneObjectActive()) {
      Kill(entries_[i]);
      continue;
    }
    if (!RoutineReady(frame.promise())) continue;
    Resume(i);
  }
  // Sweep only when no routine is executing, because erasing would shift the index an outer Resume
  // or Tick relies on.
  if (runningId_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.frame; });
}

size_t RoutineScheduler::count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.frame); }));
}

void RoutineScheduler::Clear() {
  for (Entry& e : entries_) Kill(e);
  entries_.clear();
}

}  // namespace engine
