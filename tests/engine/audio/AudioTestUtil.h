#pragma once
// Generated sounds and WAV files for the audio tests (no binary fixtures).

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest {

/// Interleaved 16-bit sine, the same on every channel.
inline std::vector<int16_t> Tone(double hz, double seconds, int rate, int channels = 1, double amplitude = 0.5) {
  const auto frames = static_cast<size_t>(std::lround(seconds * rate));
  std::vector<int16_t> out(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * hz * double(i) / rate)));
    for (int c = 0; c < channels; ++c) out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
  }
  return out;
}

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

/// The pieces of a WAV file; the defaults make a valid 16-bit mono file.
struct WavSpec {
  uint16_t tag = 1;  // 1 PCM, 3 float, 7 mu-law, 0xFFFE extensible
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  int blockAlign = -1;               // -1: channels * bits / 8
  std::vector<uint8_t> data;         // raw sample bytes
  int64_t declaredDataSize = -1;     // -1: data.size()
  uint16_t extensibleSubTag = 1;     // with tag 0xFFFE
  bool listChunkFirst = false;       // an odd-sized LIST chunk before fmt
};

inline std::vector<uint8_t> MakeWav(const WavSpec& s) {
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 0);  // patched below
  PutTag(b, "WAVE");
  if (s.listChunkFirst) {
    PutTag(b, "LIST");
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // padded to even
  }
  const bool ext = s.tag == 0xFFFE;
  PutTag(b, "fmt ");
  Put32(b, ext ? 40 : 16);
  Put16(b, s.tag);
  Put16(b, s.channels);
  Put32(b, s.rate);
  const int align = s.blockAlign >= 0 ? s.blockAlign : s.channels * s.bits / 8;
  Put32(b, s.rate * static_cast<uint32_t>(align));
  Put16(b, static_cast<uint32_t>(align));
  Put16(b, s.bits);
  if (ext) {
    Put16(b, 22);
    Put16(b, s.bits);
    Put32(b, 0);
    Put16(b, s.extensibleSubTag);
    const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), guidTail, guidTail + 14);
  }
  PutTag(b, "data");
  Put32(b, static_cast<uint32_t>(s.declaredDataSize >= 0 ? s.declaredDataSize : static_cast<int64_t>(s.data.size())));
  b.insert(b.end(), s.data.begin(), s.data.end());
  const auto riff = static_cast<uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);  // little-endian host
  return b;
}

inline std::vector<uint8_t> Bytes16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b;
  for (int16_t v : samples) Put16(b, static_cast<uint16_t>(v));
  return b;
}

/// A valid 16-bit WAV of these samples.
inline std::vector<uint8_t> Wav16(const std::vector<int16_t>& samples, int channels, int rate) {
  WavSpec s;
  s.channels = static_cast<uint16_t>(channels);
  s.rate = static_cast<uint32_t>(rate);
  s.data = Bytes16(samples);
  return MakeWav(s);
}

inline void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

/// A scratch folder of its own for one test, removed afterwards.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& tag) {
    path = std::filesystem::temp_directory_path() / ("pomelix_audio_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace audiotest
