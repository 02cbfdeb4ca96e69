/*
 * Turns a WAV file in memory into interleaved 16-bit samples. DecodeWav walks the RIFF chunks,
 * keeps the fmt fields and a view of the data bytes, and checks them against each other after the
 * walk, so the two chunks may come in either order. PCM and float samples go to ConvertPlain,
 * which relies on those checks. Other format tags send the whole file to DecodeWithSdl, where SDL
 * parses it again from the start.
 */
#include "engine/audio/detail/WavDecoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include <SDL.h>

#include "engine/audio/detail/AudioConvert.h"

namespace engine::detail {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // Each byte is widened before its shift, since p[3] << 24 as an int could reach the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  uint32_t frequency = 0;
  int blockAlign = 0;
  int bits = 0;
};

// NaN is caught first because lround has no defined result for it. Full scale maps to 32767 and
// -32767, and 2.0 clamps to 32767.
int16_t FromFloat(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

// Integer PCM and float samples to 16-bit; false for widths we do not read ourselves.
bool ConvertPlain(const Format& f, std::span<const uint8_t> data, std::vector<int16_t>& out) {
  // Needs bits of 8 or more, or the next line divides by zero; DecodeWav checks the width before
  // it calls.
  const size_t bytesPer = static_cast<size_t>(f.bits / 8);
  const size_t count = data.size() / bytesPer;
  out.resize(count);
  const uint8_t* p = data.data();
  if (f.tag == kFormatPcm) {
    switch (f.bits) {
      case 8:
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768 and 255 becomes
        // 32512.
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>((p[i] - 128) * 256);
        return true;
      case 16:
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(U16(p + 2 * i));
        return true;
      case 24:
        // Skips the low byte and keeps the upper two without rounding: the bytes 0x56 0x34 0x12
        // give 0x1234.
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(U16(p + 3 * i + 1));
        return true;
      case 32:
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(U16(p + 4 * i + 2));
        return true;
      default: return false;
    }
  }
  if (f.bits == 32) {
    for (size_t i = 0; i < count; ++i) {
      const uint32_t u = U32(p + 4 * i);
      float v;
      // Copies the bit pattern, because reading u through a float pointer would break the aliasing
      // rules.
      std::memcpy(&v, &u, sizeof v);
      out[i] = FromFloat(v);
    }
    return true;
  }
  if (f.bits == 64) {
    for (size_t i = 0; i < count; ++i) {
      const uint64_t u = static_cast<uint64_t>(U32(p + 8 * i)) | (static_cast<uint64_t>(U32(p + 8 * i + 4)) << 32);
      double v;
      std::memcpy(&v, &u, sizeof v);
      out[i] = FromFloat(v);
    }
    return true;
  }
  return false;
}

// Encodings SDL knows (MS/IMA ADPCM, A-law, mu-law): its loader decodes, we bring it to 16 bit.
bool DecodeWithSdl(std::span<const uint8_t> bytes, DecodedPcm& out, std::string& error) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "file too large";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // The 1 makes SDL close rw, on failure too, so no path here frees it.
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
    error = std::string("cannot decode: ") + SDL_GetError();
    return false;
  }
  std::vector<uint8_t> converted;
  const PcmLayout from{spec.format, spec.channels, spec.freq};
  const PcmLayout to{AUDIO_S16SYS, spec.channels, spec.freq};
  // Rate and channels stay the same, so nothing is resampled. buf is freed before ok is tested, so
  // a failed conversion does not leak it.
  const bool ok = ConvertPcm(buf, len, from, to, converted, error);
  SDL_FreeWAV(buf);
  if (!ok) return false;
  out.channels = spec.channels;
  out.frequency = spec.freq;
  out.samples.resize(converted.size() / 2);
  // SDL may decode no samples at all; memcpy must not see the empty vectors' null pointers.
  if (!out.samples.empty()) std::memcpy(out.samples.data(), converted.data(), out.samples.size() * 2);
  return true;
}

}  // namespace

bool DecodeWav(std::span<const uint8_t> bytes, DecodedPcm& out, std::string& error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = bytes.size() < 12 ? "truncated RIFF header" : "not a WAVE file";
    return false;
  }
  std::optional<Format> format;
  std::optional<std::span<const uint8_t>> data;
  // The RIFF size field is often wrong in the wild; the real file size bounds the walk instead.
  size_t at = 12;
  // A chunk header takes 8 bytes; fewer than that at the end are ignored. A repeated fmt or data
  // chunk replaces the earlier one.
  while (at + 8 <= bytes.size()) {
    const uint8_t* head = bytes.data() + at;
    const uint32_t size = U32(head + 4);
    const size_t body = at + 8;
    const bool isFmt = std::memcmp(head, "fmt ", 4) == 0;
    const bool isData = std::memcmp(head, "data", 4) == 0;
    // Compared by subtraction, since body + size could wrap where size_t has 32 bits; the loop
    // condition keeps body within bytes.size().
    if (size > bytes.size() - body) {
      if (isData) {
        error = "truncated data chunk (declares " + std::to_string(size) + " bytes, " +
                std::to_string(bytes.size() - body) + " present)";
        return false;
      }
      if (format && data) break;  // a cut trailing chunk (tags, cue points) loses no sound
      error = "truncated " + std::string(reinterpret_cast<const char*>(head), 4) + " chunk";
      return false;
    }
    if (isFmt) {
      if (size < 16) {
        error = "fmt chunk too short (" + std::to_string(size) + " bytes)";
        return false;
      }
      const uint8_t* f = bytes.data() + body;
      Format fm;
      fm.tag = U16(f);
      fm.channels = U16(f + 2);
      fm.frequency = U32(f + 4);
      fm.blockAlign = U16(f + 12);
      fm.bits = U16(f + 14);
      // A shorter extensible chunk keeps its own tag and so ends up with SDL.
      if (fm.tag == kFormatExtensible && size >= 40) fm.tag = U16(f + 24);  // sub-format GUID starts with the tag
      format = fm;
    } else if (isData) {
      data = bytes.subspan(body, size);
    }
    // A 5-byte body at offset 20 puts the next header at 26. If the last pad byte is absent, at
    // passes the end and the loop stops.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!format) {
    error = "no fmt chunk";
    return false;
  }
  if (!data) {
    error = "no data chunk";
    return false;
  }
  const Format& f = *format;
  if (f.channels < 1) {
    error = "0 channels";
    return false;
  }
  if (f.frequency < 1 || f.frequency > 384000) {
    error = "sample rate " + std::to_string(f.frequency) + " Hz is out of range";
    return false;
  }
  // Branches off before the width and block checks, which suit plain samples but not compressed
  // blocks.
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) return DecodeWithSdl(bytes, out, error);

  const bool widthOk = f.tag == kFormatPcm ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                                           : (f.bits == 32 || f.bits == 64);
  if (!widthOk) {
    error = std::to_string(f.bits) + "-bit " + (f.tag == kFormatPcm ? "PCM" : "float") + " samples are not supported";
    return false;
  }
  // 24-bit stereo needs 2 * 24 / 8 = 6. A match also proves that blockAlign is not 0, which the
  // modulo below depends on.
  if (f.blockAlign != f.channels * f.bits / 8) {
    error = "block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
            " channels of " + std::to_string(f.bits) + " bits";
    return false;
  }
  if (data->size() % static_cast<size_t>(f.blockAlign) != 0) {
    error = "data chunk is not a whole number of frames (" + std::to_string(data->size()) + " bytes, " +
            std::to_string(f.blockAlign) + " per frame)";
    return false;
  }
  // The result needs no test, because widthOk let through just the widths ConvertPlain handles. An
  // empty data chunk gives zero samples and still succeeds.
  ConvertPlain(f, *data, out.samples);
  out.channels = f.channels;
  out.frequency = static_cast<int>(f.frequency);
  return true;
}

}  // namespace engine::detail
