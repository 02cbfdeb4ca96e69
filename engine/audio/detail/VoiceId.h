#pragma once
// [SECTION] VoiceId: weak handle of a playing voice in AudioSystem.

#include <cstdint>

namespace engine::detail {

/// Slot index plus generation; generations never repeat in a process, so an id kept past its
/// voice (or past its AudioSystem) never resolves again.
struct VoiceId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: none
  explicit operator bool() const { return generation != 0; }
};

}  // namespace engine::detail
