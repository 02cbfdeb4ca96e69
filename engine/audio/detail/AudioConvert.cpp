#include "engine/audio/detail/AudioConvert.h"

#include <algorithm>
#include <climits>

#include <SDL.h>

namespace engine::detail {

size_t FrameBytes(const PcmLayout& layout) {
  return static_cast<size_t>(SDL_AUDIO_BITSIZE(layout.format) / 8) * static_cast<size_t>(layout.channels);
}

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
  ok = ok && SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
    const int got = out.empty() ? 0 : SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
    ok = got >= 0;
    if (ok) out.resize(static_cast<size_t>(got));
  }
  if (!ok) error = std::string("cannot convert audio: ") + SDL_GetError();
  SDL_FreeAudioStream(stream);
  return ok;
}

}  // namespace engine::detail
