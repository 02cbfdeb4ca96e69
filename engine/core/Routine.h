#pragma once
// [SECTION] Routine: a C++20 coroutine owned by a component, resumed by the engine each frame.
//
//   Routine Blink() { co_await Seconds(0.6f); Show(); co_await NextFrame(); Hide(); }
//   StartRoutine(Blink());

#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

/// Identifies a started routine for StopRoutine. Zero means none.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

/// Wait for this many seconds of scaled game time.
struct Seconds {
  float value;
};
/// Wait for this many seconds of unscaled (real) time.
struct RealtimeSeconds {
  float value;
};
/// Wait for this many frames (1 = resume next frame).
struct Frames {
  int count;
};
inline Frames NextFrame() { return Frames{1}; }
/// Wait until the condition is true (tested once per frame). GCC 12 destroys a temporary
/// lambda's captures twice when it owns them (e.g. a shared_ptr captured by value) in
/// `co_await Until{[p] {...}}`: capture raw pointers or references to the routine's locals.
struct Until {
  std::function<bool()> condition;
};

enum class WaitKind { None, Seconds, RealtimeSeconds, Frames, Until };

/// The coroutine type of routines. Move-only; owns its frame until StartRoutine takes it.
class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;     // time to resume at (Seconds, RealtimeSeconds)
    uint64_t frame = 0;   // frame to resume at (Frames)
    std::function<bool()> condition;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(Seconds s);
    std::suspend_always await_transform(RealtimeSeconds s);
    std::suspend_always await_transform(Frames f);
    std::suspend_always await_transform(Until u);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  /// Gives up ownership of the frame (the scheduler takes it).
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

/// True when the routine's current wait is over (evaluated by the scheduler once per frame).
bool RoutineReady(Routine::promise_type& promise);

}  // namespace engine
