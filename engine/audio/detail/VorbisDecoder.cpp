#include "engine/audio/detail/VorbisDecoder.h"

#include <climits>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine::detail {
namespace {

std::string VorbisError(int code) {
  switch (code) {
    case VORBIS_outofmem: return "out of memory";
    case VORBIS_unexpected_eof: return "unexpected end of stream";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream:
    case VORBIS_invalid_first_page:
    case VORBIS_invalid_stream_structure_version: return "not a readable Ogg Vorbis stream";
    case VORBIS_missing_capture_pattern:
    case VORBIS_continued_packet_flag_invalid:
    case VORBIS_incorrect_stream_serial_number:
    case VORBIS_bad_packet_type:
    case VORBIS_cant_find_last_page:
    case VORBIS_seek_failed:
    case VORBIS_ogg_skeleton_not_supported: return "damaged Ogg stream";
    default: return "Vorbis decoder error " + std::to_string(code);
  }
}

// A whole stream ends with a complete page flagged end-of-stream; a cut file decodes fine up
// to the cut, so this is the only sign that sound is missing.
bool EndsWithLastPage(std::span<const uint8_t> bytes) {
  constexpr size_t kHeader = 27;
  for (size_t at = bytes.size() >= kHeader ? bytes.size() - kHeader + 1 : 0; at-- > 0;) {
    const uint8_t* p = bytes.data() + at;
    if (p[0] != 'O' || p[1] != 'g' || p[2] != 'g' || p[3] != 'S' || p[4] != 0) continue;
    const size_t segments = p[26];
    if (at + kHeader + segments > bytes.size()) return false;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += p[kHeader + i];
    return at + kHeader + segments + body <= bytes.size() && (p[5] & 0x04) != 0;
  }
  return false;
}

}  // namespace

bool DecodeVorbis(std::span<const uint8_t> bytes, DecodedPcm& out, std::string& error) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "file too large";
    return false;
  }
  int code = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
  if (!v) {
    error = VorbisError(code) + " (Ogg Vorbis headers)";
    return false;
  }
  if (!EndsWithLastPage(bytes)) {
    stb_vorbis_close(v);
    error = "truncated Ogg stream (no end-of-stream page)";
    return false;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  out.channels = info.channels;
  out.frequency = static_cast<int>(info.sample_rate);
  if (info.channels < 1) {
    stb_vorbis_close(v);
    error = "0 channels";
    return false;
  }
  const unsigned total = stb_vorbis_stream_length_in_samples(v);
  if (total > 0) out.samples.reserve(static_cast<size_t>(total) * static_cast<size_t>(info.channels));
  constexpr int kChunkFrames = 4096;
  std::vector<short> chunk(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(info.channels));
  for (;;) {
    const int got =
        stb_vorbis_get_samples_short_interleaved(v, info.channels, chunk.data(), static_cast<int>(chunk.size()));
    if (got <= 0) break;
    out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
  }
  code = stb_vorbis_get_error(v);
  stb_vorbis_close(v);
  if (code != VORBIS__no_error) {
    error = VorbisError(code);
    return false;
  }
  return true;
}

}  // namespace engine::detail
