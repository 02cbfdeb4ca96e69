#pragma once
// [SECTION] DecodedPcm: what a decoder hands to AudioClip.

#include <cstdint>
#include <vector>

namespace engine::detail {

/// Interleaved signed 16-bit samples with their layout; validated by AudioClip.
struct DecodedPcm {
  std::vector<int16_t> samples;  // interleaved
  int channels = 0;
  int frequency = 0;  // Hz
};

}  // namespace engine::detail
