#pragma once
// [SECTION] WAV decoding: RIFF/WAVE chunks read here; compressed encodings go through SDL.

#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/detail/DecodedPcm.h"

namespace engine::detail {

/// Decodes a RIFF/WAVE file: integer PCM (8/16/24/32 bit) and float (32/64 bit) here, other
/// encodings (ADPCM, A-law, mu-law) through SDL's WAV loader. A data chunk shorter than it
/// declares, or one that does not hold whole frames, is an error. No audio device is needed.
bool DecodeWav(std::span<const uint8_t> bytes, DecodedPcm& out, std::string& error);

}  // namespace engine::detail
