#pragma once
// [SECTION] Sample format, channel and rate conversion (SDL audio streams).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::detail {

/// A PCM layout: an SDL_AudioFormat value, channels, frames per second.
struct PcmLayout {
  uint16_t format = 0;  // SDL_AudioFormat
  int channels = 0;
  int frequency = 0;  // Hz
  friend bool operator==(const PcmLayout&, const PcmLayout&) = default;
};

/// Bytes of one frame of the layout.
size_t FrameBytes(const PcmLayout& layout);

/// Converts interleaved samples from one layout to another (resampling when the rates differ).
/// Returns false with error set when SDL cannot convert between them. Works without a device.
bool ConvertPcm(const void* data, size_t bytes, const PcmLayout& from, const PcmLayout& to, std::vector<uint8_t>& out,
                std::string& error);

}  // namespace engine::detail
