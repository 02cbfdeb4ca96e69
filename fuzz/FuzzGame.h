#pragma once
// [SECTION] FuzzGame: a fresh game environment per input, as the game's own tests set it up.

#include "engine/native/NativeBridgeDouble.h"

namespace pomelix_fuzz {

/// Engine, store and process-wide state for targets that run the game's managers. Main thread only.
class FuzzGame {
 public:
  static constexpr int64_t kStartMs = 1798020000000;  // 2026-12-23 10:00:00 local wall clock

  /// A fresh engine with the tween system and the native message pump, a fresh in-memory store,
  /// a frozen clock at kStartMs, a fixed random seed, the start values of the game's static state
  /// and a new test double as the Java side (owned by AndroidUtils; valid until End).
  static engine::NativeBridgeDouble& Begin();
  /// Shuts the engine down and puts the clock, device and random queue back.
  static void End();
};

}  // namespace pomelix_fuzz
