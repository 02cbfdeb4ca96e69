#pragma once
// Ogg Vorbis files made in the tests (libvorbisenc).

#include <cstdint>
#include <vector>

namespace audiotest {

/// Encodes interleaved 16-bit samples as an Ogg Vorbis file.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate);

}  // namespace audiotest
