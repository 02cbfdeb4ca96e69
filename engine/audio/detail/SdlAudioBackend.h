#pragma once
// [SECTION] SdlAudioBackend: voices on SDL_mixer channels.
//
// SDL_mixer has no pitch: a clip is converted once per pitch to the device layout (the rate
// conversion does the pitch) and cached; pitch 1 on a clip already in the device layout plays
// the clip's own samples. Starting inside a clip plays a view into those bytes; a loop started
// inside is a rotated copy, so it wraps seamlessly.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/detail/AudioBackend.h"
#include "engine/audio/detail/AudioConvert.h"

namespace engine::detail {

/// SDL audio + SDL_mixer output. Main thread only; SDL_mixer locks the device around each call.
class SdlAudioBackend final : public AudioBackend {
 public:
  struct Options {
    int frequency = 48000;      // Hz asked of the device
    int bufferFrames = 1024;    // device buffer, frames
    int initialChannels = 16;   // mixing channels at start
    int maxChannels = 256;      // growth stops here
  };

  /// Opens the device, or the dummy driver (with one "W audio: ..." line) when it cannot open.
  /// nullptr with error set when not even that works.
  static std::unique_ptr<SdlAudioBackend> Open(const Options& options, std::string& error);
  /// Halts every channel, closes SDL_mixer and the audio subsystem.
  ~SdlAudioBackend() override;

  std::string driver() const override { return driver_; }
  int Start(const std::shared_ptr<const AudioClip>& clip, float pitch, bool loop, double position,
            float gain) override;
  void Halt(int handle) override;
  void Release(int handle) override;
  void Pause(int handle) override;
  void Resume(int handle) override;
  void SetGain(int handle, float gain) override;
  void Update(double now) override;
  int channelCount() const override { return static_cast<int>(channels_.size()); }
  int busyChannels() const override;

  /// Converted (pitch, layout) variants held in the cache, for tests.
  size_t cachedVariants() const;

 private:
  struct Channel;
  struct Variant {
    std::shared_ptr<const uint8_t> bytes;  // device layout
    size_t size = 0;
    double lastUse = 0;  // unscaled seconds
  };
  struct ClipEntry {
    std::weak_ptr<const AudioClip> clip;
    std::unordered_map<int, Variant> byPitch;  // key: pitch in hundredths
  };

  SdlAudioBackend(const Options& options, std::string driver, const PcmLayout& device);
  bool DeviceBytes(const std::shared_ptr<const AudioClip>& clip, float pitch, std::shared_ptr<const uint8_t>& bytes,
                   size_t& size);
  int FreeChannel();
  Channel* Get(int handle);
  void WarnLimited(const std::string& text);

  Options options_;
  std::string driver_;
  PcmLayout device_;
  std::vector<std::unique_ptr<Channel>> channels_;
  std::unordered_map<const AudioClip*, ClipEntry> cache_;
  double now_ = 0;
  double nextSweep_ = 0;
  std::unordered_map<std::string, double> nextWarning_;  // text -> unscaled seconds
};

}  // namespace engine::detail
