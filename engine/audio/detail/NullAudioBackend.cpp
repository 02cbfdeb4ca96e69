/*
 * Hands out voice handles from a counter that wraps from INT_MAX to 0, never reaching -1.
 */
#include "engine/audio/detail/NullAudioBackend.h"

#include <climits>

namespace engine::detail {

int NullAudioBackend::Start(const std::shared_ptr<const AudioClip>&, float, bool, double, float) {
  next_ = next_ == INT_MAX ? 0 : next_ + 1;
  return next_;
}

}  // namespace engine::detail
