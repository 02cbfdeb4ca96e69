#pragma once
// [SECTION] RoutineScheduler: resumes the routines of components once per frame, after Update.

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

/// Owns the frames of running routines. A routine dies with its owner (destroyed or its object
/// deactivated); its frame is destroyed then, which runs the destructors of its locals.
class RoutineScheduler {
 public:
  ~RoutineScheduler();
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOf(const Component& owner);
  /// Resumes every routine whose wait is over. Routines started during the tick wait for the next.
  void Tick();
  size_t count() const;
  void Clear();

 private:
  struct Entry {
    Routine::Handle frame;
    ObjectId owner;
    const Component* ownerPtr;
    uint64_t id;
  };
  void Kill(Entry& e);
  void Resume(size_t index);
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  uint64_t runningId_ = 0;     // routine whose frame is executing right now
  bool killRunning_ = false;   // it asked to be stopped while running; destroy after it suspends
};

}  // namespace engine
