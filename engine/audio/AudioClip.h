#pragma once
// [SECTION] AudioClip: a decoded sound asset (WAV or Ogg Vorbis), immutable once loaded.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Decoded sound: interleaved signed 16-bit samples at the file's own rate and channel count.
/// Its length is known without an audio device, so timing is the same in every backend.
class AudioClip {
 public:
  static constexpr const char* kExtensions[] = {".wav", ".ogg"};
  static constexpr int kMaxChannels = 8;
  static constexpr int kMaxFrequency = 384000;  // Hz

  /// Resource store entry point: reads and decodes the file; on failure returns nullptr and
  /// error names the file and the fault.
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, const std::string& path,
                                             std::string& error);
  /// Decodes WAV or Ogg Vorbis bytes, told apart by their signature. label names the source in errors.
  static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, const std::string& label,
                                           std::string& error);
  /// A clip from interleaved samples (generated sounds). Asserts 1..kMaxChannels channels, a
  /// frequency in 1..kMaxFrequency and at least one whole frame.
  static std::shared_ptr<AudioClip> FromSamples(std::vector<int16_t> samples, int channels, int frequency,
                                                std::string name);

  /// Resource path of a loaded clip (the label for decoded bytes, the given name otherwise).
  const std::string& name() const { return name_; }
  /// Seconds of sound at pitch 1.
  double length() const { return static_cast<double>(frames_) / frequency_; }
  /// Sample frames (one sample per channel each).
  size_t frames() const { return frames_; }
  /// Interleaved channels, 1..kMaxChannels.
  int channels() const { return channels_; }
  /// Samples per second of one channel.
  int frequency() const { return frequency_; }
  /// frames() * channels() samples, interleaved.
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  AudioClip() = default;

  std::string name_;
  std::vector<int16_t> samples_;  // interleaved, channels_ per frame
  size_t frames_ = 0;
  int channels_ = 1;
  int frequency_ = 44100;  // Hz
};

}  // namespace engine
