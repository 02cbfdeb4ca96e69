#pragma once
// [SECTION] Ogg Vorbis decoding (libvorbisfile).

#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/detail/DecodedPcm.h"

namespace engine::detail {

/// Decodes a whole Ogg Vorbis stream to 16-bit samples. No audio device is needed.
bool DecodeVorbis(std::span<const uint8_t> bytes, DecodedPcm& out, std::string& error);

}  // namespace engine::detail
