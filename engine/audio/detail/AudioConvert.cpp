#include "engine/audio/detail/AudioConvert.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <SDL.h>

namespace engine::detail {

size_t FrameBytes(const PcmLayout& layout) {
  return static_cast<size_t>(SDL_AUDIO_BITSIZE(layout.format) / 8) * static_cast<size_t>(layout.channels);
}

namespace {

void Silence(const PcmLayout& layout, size_t frames, std::vector<uint8_t>& out) {
  out.assign(frames * FrameBytes(layout), 0);
  if (SDL_AUDIO_ISSIGNED(layout.format)) return;
  // Unsigned samples rest at half scale: 0x80, or 0x8000 in either byte order.
  const size_t width = SDL_AUDIO_BITSIZE(layout.format) / 8;
  const size_t high = (width == 1 || !SDL_AUDIO_ISBIGENDIAN(layout.format)) ? width - 1 : 0;
  for (size_t i = high; i < out.size(); i += width) out[i] = 0x80;
}

}  // namespace

bool ConvertPcm(const void* data, size_t bytes, const PcmLayout& from, const PcmLayout& to, std::vector<uint8_t>& out,
                std::string& error) {
  if (from == to) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.assign(p, p + bytes);
    return true;
  }
  SDL_AudioStream* stream = SDL_NewAudioStream(from.format, static_cast<Uint8>(from.channels), from.frequency,
                                               to.format, static_cast<Uint8>(to.channels), to.frequency);
  if (!stream) {
    error = std::string("cannot convert audio: ") + SDL_GetError();
    return false;
  }
  // SDL takes int lengths; feed big clips in pieces of whole frames.
  const size_t frame = FrameBytes(from);
  const size_t piece = (static_cast<size_t>(INT_MAX / 2) / frame) * frame;
  const auto* p = static_cast<const uint8_t*>(data);
  bool ok = true;
  for (size_t done = 0; ok && done < bytes; done += piece) {
    const size_t n = std::min(piece, bytes - done);
    ok = SDL_AudioStreamPut(stream, p + done, static_cast<int>(n)) == 0;
  }
  const bool resampling = from.frequency != to.frequency;
  if (ok && resampling) {
    // SDL 2.26's flush drops the resampler's tail (about 512 input frames, more when rates fall);
    // silence behind the sound pushes the whole sound out, and the output is cut to length below.
    const size_t padFrames = 1024 * static_cast<size_t>(std::max(1, from.frequency / to.frequency + 1));
    std::vector<uint8_t> silence;
    Silence(from, padFrames, silence);
    ok = SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size())) == 0;
  }
  ok = ok && SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
    const int got = out.empty() ? 0 : SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
    ok = got >= 0;
    if (ok) out.resize(static_cast<size_t>(got));
  }
  if (ok && resampling) {
    const auto frames = static_cast<size_t>(std::llround(static_cast<double>(bytes / frame) * to.frequency /
                                                         from.frequency));
    out.resize(std::min(out.size(), frames * FrameBytes(to)));
  }
  if (!ok) error = std::string("cannot convert audio: ") + SDL_GetError();
  SDL_FreeAudioStream(stream);
  return ok;
}

}  // namespace engine::detail
