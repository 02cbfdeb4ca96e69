// Fuzz targets: sound files through AudioClip::Decode. Built twice: audio_wav takes the RIFF
// inputs (our chunk reader, SDL for compressed encodings) and audio_ogg the Ogg ones (the stb
// Vorbis decoder), so that a fault known in one decoder does not stop the search in the other.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzEnv.h"

#ifndef POMELIX_FUZZ_OGG
#error "define POMELIX_FUZZ_OGG to 0 (WAV inputs) or 1 (Ogg inputs)"
#endif

using pomelix_fuzz::FuzzEnv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnv::Init(POMELIX_FUZZ_OGG ? "audio_ogg" : "audio_wav");
  // Short inputs still reach the "empty" and "unknown format" answers.
  const bool ogg = size >= 4 && std::memcmp(data, "OggS", 4) == 0;
  if (size >= 4 && ogg != bool(POMELIX_FUZZ_OGG)) return 0;
  std::string error;
  auto clip = engine::AudioClip::Decode(std::span<const uint8_t>(data, size), "input", error);
  if (!clip) {
    FuzzEnv::Note(error);
    return 0;
  }
  FuzzEnv::Note(std::to_string(clip->channels()) + " channels, " + std::to_string(clip->frequency()) + " Hz, " +
                std::to_string(clip->frames()) + " frames");
  return 0;
}
