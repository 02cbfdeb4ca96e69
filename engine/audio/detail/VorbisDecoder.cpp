/*
 * Decodes a complete Ogg Vorbis file held in memory into interleaved 16-bit samples. libvorbisfile
 * pulls its input through Read, Seek and Tell, which share one MemoryStream owned by DecodeVorbis.
 * After the open, the last page and the layout are checked before any sample is decoded; chunks
 * are then appended to out until the stream ends or passes the length limit. Once the file is
 * open, each way out must go through ov_clear.
 */
#include "engine/audio/detail/VorbisDecoder.h"

#include <algorithm>
#include <cstring>

#include <vorbis/vorbisfile.h>

namespace engine::detail {
namespace {

// The reference decoder (libvorbisfile) reading from memory: it checks the header lengths that
// a hostile file may lie about.
struct MemoryStream {
  std::span<const uint8_t> bytes;
  // Read and Seek keep this at or below bytes.size(); the subtraction in Read relies on it.
  size_t at = 0;
};

// Works like fread and returns the whole elements copied: with size 4 and 10 bytes left, 2
// elements are copied and at moves by 8.
size_t Read(void* dst, size_t size, size_t count, void* source) {
  auto* s = static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  const size_t left = s->bytes.size() - s->at;
  const size_t n = std::min(count, left / size);
  std::memcpy(dst, s->bytes.data() + s->at, n * size);
  s->at += n * size;
  return n;
}

// SEEK_SET keeps base at 0. The exact end is a valid target, which libvorbisfile needs to measure
// the stream; a target outside leaves the position unchanged.
int Seek(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<MemoryStream*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->at);
  if (whence == SEEK_END) base = static_cast<ogg_int64_t>(s->bytes.size());
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(s->bytes.size())) return -1;
  s->at = static_cast<size_t>(to);
  return 0;
}

long Tell(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->at); }

std::string VorbisError(int code) {
  switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not a readable Ogg Vorbis stream";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "damaged Vorbis headers";
    case OV_EFAULT: return "decoder fault";
    case OV_HOLE: return "damaged Ogg stream (missing data)";
    case OV_EBADLINK: return "damaged Ogg stream (bad link)";
    default: return "Vorbis decoder error " + std::to_string(code);
  }
}

// A whole stream ends with a complete page flagged end-of-stream; a cut file decodes fine up
// to the cut, so this is the only sign that sound is missing.
bool EndsWithLastPage(std::span<const uint8_t> bytes) {
  constexpr size_t kHeader = 27;
  // Walks back from the last offset where a 27-byte page header fits; with fewer bytes the loop
  // does not run and the answer is false.
  for (size_t at = bytes.size() >= kHeader ? bytes.size() - kHeader + 1 : 0; at-- > 0;) {
    const uint8_t* p = bytes.data() + at;
    if (p[0] != 'O' || p[1] != 'g' || p[2] != 'g' || p[3] != 'S' || p[4] != 0) continue;
    const size_t segments = p[26];
    if (at + kHeader + segments > bytes.size()) return false;
    // The body is the sum of the segment lengths: 255 and 10 give 265 bytes, so that page ends 27
    // + 2 + 265 = 294 bytes after its start.
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += p[kHeader + i];
    return at + kHeader + segments + body <= bytes.size() && (p[5] & 0x04) != 0;
  }
  return false;
}

constexpr double kMaxSeconds = 20 * 60;  // no sound of the game is longer; a bigger stream is refused

}  // namespace

bool DecodeVorbis(std::span<const uint8_t> bytes, DecodedPcm& out, std::string& error) {
  MemoryStream stream{bytes, 0};
  OggVorbis_File file;
  // No close callback, because the bytes belong to the caller.
  const ov_callbacks callbacks{Read, Seek, nullptr, Tell};
  const int opened = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks);
  if (opened != 0) {
    error = VorbisError(opened) + " (Ogg Vorbis headers)";
    return false;
  }
  if (!EndsWithLastPage(bytes)) {
    ov_clear(&file);
    error = "truncated Ogg stream (no end-of-stream page)";
    return false;
  }
  const vorbis_info* info = ov_info(&file, -1);
  if (!info || info->channels < 1 || info->channels > 8 || info->rate < 1000 || info->rate > 192000) {
    ov_clear(&file);
    error = "unsupported channel count or sample rate";
    return false;
  }
  out.channels = info->channels;
  out.frequency = static_cast<int>(info->rate);
  // 48000 Hz stereo gives 115,200,000 samples. This also caps the reserve below, whatever total
  // the stream declares.
  const size_t maxSamples = static_cast<size_t>(kMaxSeconds * info->rate) * static_cast<size_t>(info->channels);
  const ogg_int64_t total = ov_pcm_total(&file, -1);
  if (total > 0) out.samples.reserve(std::min(maxSamples, static_cast<size_t>(total) * static_cast<size_t>(info->channels)));
  std::vector<char> chunk(16384);
  int section = 0;
  for (;;) {
    const long got = ov_read(&file, chunk.data(), static_cast<int>(chunk.size()), 0, 2, 1, &section);
    if (got == 0) break;
    // A gap in the data (OV_HOLE) ends the decode too, although libvorbisfile could read on behind
    // it.
    if (got < 0) {
      ov_clear(&file);
      error = VorbisError(static_cast<int>(got));
      return false;
    }
    const size_t n = static_cast<size_t>(got) / sizeof(short);
    const auto* s = reinterpret_cast<const short*>(chunk.data());
    out.samples.insert(out.samples.end(), s, s + n);
    if (out.samples.size() > maxSamples) {
      ov_clear(&file);
      error = "stream longer than " + std::to_string(static_cast<int>(kMaxSeconds)) + " s";
      return false;
    }
  }
  // A stream whose channel count changes between links cannot be one clip.
  if (ov_streams(&file) > 1) {
    // Link 0 set the layout in out, so the comparison starts at 1, and the rate must match too.
    // info and li belong to file, so ov_clear comes after their last use.
    for (int link = 1; link < ov_streams(&file); ++link) {
      const vorbis_info* li = ov_info(&file, link);
      if (!li || li->channels != out.channels || li->rate != info->rate) {
        ov_clear(&file);
        error = "chained stream with different formats";
        return false;
      }
    }
  }
  ov_clear(&file);
  // Drops a partial frame at the end: 7 stereo samples become 6.
  const size_t whole = out.samples.size() - out.samples.size() % static_cast<size_t>(out.channels);
  out.samples.resize(whole);
  return true;
}

}  // namespace engine::detail
