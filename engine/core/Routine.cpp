/*
 * Turns what a routine awaits into a wait condition on its promise and later tests that condition.
 * Each await_transform overload records a WaitKind with its deadline, frame or predicate and
 * suspends; RoutineReady reads them back. The frame belongs to the Routine until Release hands it
 * over.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrowing the current exception recovers its type. Nothing leaves this function, so the
    // coroutine goes on to its final suspend and counts as done.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
  wait = WaitKind::None;
}

std::suspend_always Routine::promise_type::await_transform(Seconds s) {
  wait = WaitKind::Seconds;
  until = Time::time() + s.value;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(RealtimeSeconds s) {
  wait = WaitKind::RealtimeSeconds;
  until = Time::unscaledTime() + s.value;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(Frames f) {
  wait = WaitKind::Frames;
  // Counts below 1 become 1: at frame 100, both Frames{0} and Frames{1} resume at frame 101.
  frame = Time::frameCount() + static_cast<uint64_t>(f.count < 1 ? 1 : f.count);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(Until u) {
  wait = WaitKind::Until;
  condition = std::move(u.condition);
  return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool RoutineReady(Routine::promise_type& p) {
  // Float sums of 1/60 land a hair below exact multiples; the tolerance keeps 0.6 s at 36 frames.
  constexpr double kEps = 1e-6;
  switch (p.wait) {
    case WaitKind::None: return true;
    case WaitKind::Seconds: return Time::time() + kEps >= p.until;
    case WaitKind::RealtimeSeconds: return Time::unscaledTime() + kEps >= p.until;
    case WaitKind::Frames: return Time::frameCount() >= p.frame;
    // An empty condition counts as met, since calling an empty std::function would throw.
    case WaitKind::Until: return !p.condition || p.condition();
  }
  return true;
}

}  // namespace engine
