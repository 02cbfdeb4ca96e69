#pragma once
// [SECTION] NullAudioBackend: no output at all (headless runs, tests).

#include "engine/audio/detail/AudioBackend.h"

namespace engine::detail {

/// Accepts every voice and makes no sound; AudioSystem still runs the full timing.
class NullAudioBackend final : public AudioBackend {
 public:
  std::string driver() const override { return "null"; }
  int Start(const std::shared_ptr<const AudioClip>& clip, float pitch, bool loop, double position,
            float gain) override;
  void Halt(int) override {}
  void Release(int) override {}
  void Pause(int) override {}
  void Resume(int) override {}
  void SetGain(int, float) override {}

 private:
  int next_ = 0;
};

}  // namespace engine::detail
