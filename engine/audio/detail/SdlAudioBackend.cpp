#include "engine/audio/detail/SdlAudioBackend.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine::detail {
namespace {

constexpr int kPitchUnit = 100;           // pitch cache keys are hundredths
constexpr double kSweepSeconds = 5;       // cache sweep period
constexpr double kUnusedPitchSeconds = 30;  // an unused pitched variant is dropped after this

bool TryOpenDevice(const SdlAudioBackend::Options& o, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudioDevice(o.frequency, AUDIO_S16SYS, 2, o.bufferFrames, nullptr, 0) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void ApplyGain(int channel, float gain) {
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

}  // namespace

struct SdlAudioBackend::Channel {
  Mix_Chunk chunk{};                    // a view into bytes; SDL_mixer never frees it
  std::shared_ptr<const uint8_t> bytes;  // keeps the samples alive while the channel may read them
  bool assigned = false;                // a voice owns it; false once halted or released
  bool loop = false;
};

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(const Options& options, std::string& error) {
  std::string first;
  if (!TryOpenDevice(options, first)) {
    Log::Warn("audio: cannot open the audio device (" + first + "); using the dummy driver");
    // Override beats SDL_AUDIODRIVER from the environment; reset at once so that it only
    // decides this one open.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string second;
    const bool ok = TryOpenDevice(options, second);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) {
      error = "dummy audio driver: " + second;
      return nullptr;
    }
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  const char* name = SDL_GetCurrentAudioDriver();
  std::unique_ptr<SdlAudioBackend> b(
      new SdlAudioBackend(options, name ? name : "?", PcmLayout{format, channels, frequency}));
  Log::Info("audio: " + b->driver_ + " driver, " + std::to_string(frequency) + " Hz, " + std::to_string(channels) +
            " channels, " + std::to_string(b->channelCount()) + " mixing channels");
  return b;
}

SdlAudioBackend::SdlAudioBackend(const Options& options, std::string driver, const PcmLayout& device)
    : options_(options), driver_(std::move(driver)), device_(device) {
  options_.initialChannels = std::max(1, options_.initialChannels);
  options_.maxChannels = std::max(options_.initialChannels, options_.maxChannels);
  const int n = Mix_AllocateChannels(options_.initialChannels);
  for (int i = 0; i < n; ++i) channels_.push_back(std::make_unique<Channel>());
}

SdlAudioBackend::~SdlAudioBackend() {
  Mix_HaltChannel(-1);
  channels_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::DeviceBytes(const std::shared_ptr<const AudioClip>& clip, float pitch,
                                  std::shared_ptr<const uint8_t>& bytes, size_t& size) {
  const int key = static_cast<int>(std::lround(pitch * kPitchUnit));
  const PcmLayout own{AUDIO_S16SYS, clip->channels(), clip->frequency()};
  if (key == kPitchUnit && own == device_) {
    // Already what the device plays: the clip's own samples, no copy, nothing cached (a cache
    // entry holding the clip would keep it loaded for ever).
    bytes = std::shared_ptr<const uint8_t>(clip, reinterpret_cast<const uint8_t*>(clip->samples().data()));
    size = clip->samples().size() * sizeof(int16_t);
    return true;
  }
  ClipEntry& entry = cache_[clip.get()];
  if (entry.clip.lock() != clip) {
    // New clip, or a freed clip's address reused: channels keep their own bytes alive.
    entry.byPitch.clear();
    entry.clip = clip;
  }
  auto it = entry.byPitch.find(key);
  if (it == entry.byPitch.end()) {
    // Reading the clip at rate * pitch and playing at the device rate is the pitch change.
    PcmLayout from = own;
    from.frequency = static_cast<int>(std::lround(static_cast<double>(clip->frequency()) * key / kPitchUnit));
    auto converted = std::make_shared<std::vector<uint8_t>>();
    std::string error;
    if (from.frequency < 1 || !ConvertPcm(clip->samples().data(), clip->samples().size() * sizeof(int16_t), from,
                                          device_, *converted, error)) {
      WarnLimited("audio: cannot play " + clip->name() + " at pitch " + FormatFloat(pitch) + ": " + error);
      return false;
    }
    Variant v;
    v.size = converted->size();
    v.bytes = std::shared_ptr<const uint8_t>(converted, converted->data());
    it = entry.byPitch.emplace(key, std::move(v)).first;
  }
  it->second.lastUse = now_;
  bytes = it->second.bytes;
  size = it->second.size;
  return true;
}

int SdlAudioBackend::FreeChannel() {
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (!channels_[i]->assigned && Mix_Playing(static_cast<int>(i)) == 0) return static_cast<int>(i);
  }
  const int have = static_cast<int>(channels_.size());
  const int want = std::min(options_.maxChannels, have * 2);
  if (want <= have) return -1;
  const int got = Mix_AllocateChannels(want);
  for (int i = have; i < got; ++i) channels_.push_back(std::make_unique<Channel>());
  return got > have ? have : -1;
}

int SdlAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, float pitch, bool loop, double position,
                           float gain) {
  std::shared_ptr<const uint8_t> bytes;
  size_t size = 0;
  if (!DeviceBytes(clip, pitch, bytes, size)) return -1;
  const size_t frameBytes = FrameBytes(device_);
  const size_t frames = size / frameBytes;
  if (frames == 0) return -1;
  size_t offset = 0;  // frames into the device bytes
  if (position > 0) {
    offset = static_cast<size_t>(std::llround(position / pitch * device_.frequency));
    if (loop) {
      offset %= frames;
    } else if (offset >= frames) {
      return -1;  // nothing left to hear
    }
  }
  const int ch = FreeChannel();
  if (ch < 0) {
    WarnLimited("audio: all " + std::to_string(channels_.size()) + " mixing channels are busy; " + clip->name() +
                " is not heard");
    return -1;
  }
  Channel& c = *channels_[static_cast<size_t>(ch)];
  if (loop && offset > 0) {
    // A loop entered mid-way: the rotated copy wraps back to the same point without a gap.
    auto rotated = std::make_shared<std::vector<uint8_t>>(size);
    const size_t cut = offset * frameBytes;
    std::memcpy(rotated->data(), bytes.get() + cut, size - cut);
    std::memcpy(rotated->data() + (size - cut), bytes.get(), cut);
    bytes = std::shared_ptr<const uint8_t>(rotated, rotated->data());
    offset = 0;
  }
  size_t len = size - offset * frameBytes;
  if (len > UINT32_MAX) {
    len = (UINT32_MAX / frameBytes) * frameBytes;
    WarnLimited("audio: " + clip->name() + " is too long for one mixing channel; it is cut short");
  }
  c.bytes = std::move(bytes);
  c.chunk.allocated = 0;
  c.chunk.abuf = const_cast<Uint8*>(c.bytes.get() + offset * frameBytes);  // read only by SDL_mixer
  c.chunk.alen = static_cast<Uint32>(len);
  c.chunk.volume = MIX_MAX_VOLUME;
  c.loop = loop;
  ApplyGain(ch, gain);
  if (Mix_PlayChannel(ch, &c.chunk, loop ? -1 : 0) < 0) {
    WarnLimited(std::string("audio: cannot play ") + clip->name() + ": " + Mix_GetError());
    c.bytes.reset();
    return -1;
  }
  c.assigned = true;
  return ch;
}

SdlAudioBackend::Channel* SdlAudioBackend::Get(int handle) {
  assert(handle >= 0 && static_cast<size_t>(handle) < channels_.size() && channels_[static_cast<size_t>(handle)]->assigned &&
         "audio: dead voice handle");
  return channels_[static_cast<size_t>(handle)].get();
}

void SdlAudioBackend::Halt(int handle) {
  Channel* c = Get(handle);
  Mix_HaltChannel(handle);
  // Halted under SDL_mixer's lock: the mixer is done with the bytes.
  c->bytes.reset();
  c->assigned = false;
}

void SdlAudioBackend::Release(int handle) {
  Channel* c = Get(handle);
  if (c->loop) {
    Halt(handle);
    return;
  }
  c->assigned = false;  // bytes stay until the channel has played out
}

void SdlAudioBackend::Pause(int handle) {
  Get(handle);
  Mix_Pause(handle);
}

void SdlAudioBackend::Resume(int handle) {
  Get(handle);
  Mix_Resume(handle);
}

void SdlAudioBackend::SetGain(int handle, float gain) {
  Get(handle);
  ApplyGain(handle, gain);
}

void SdlAudioBackend::Update(double now) {
  now_ = now;
  if (now_ < nextSweep_) return;
  nextSweep_ = now_ + kSweepSeconds;
  for (size_t i = 0; i < channels_.size(); ++i) {
    Channel& c = *channels_[i];
    if (!c.assigned && c.bytes && Mix_Playing(static_cast<int>(i)) == 0) c.bytes.reset();
  }
  for (auto it = cache_.begin(); it != cache_.end();) {
    ClipEntry& e = it->second;
    const bool clipAlive = !e.clip.expired();
    std::erase_if(e.byPitch, [&](const auto& kv) {
      const Variant& v = kv.second;
      const bool inUse = v.bytes.use_count() > 1;
      return !inUse && (!clipAlive || (kv.first != kPitchUnit && now_ - v.lastUse > kUnusedPitchSeconds));
    });
    it = (!clipAlive && e.byPitch.empty()) ? cache_.erase(it) : std::next(it);
  }
}

int SdlAudioBackend::busyChannels() const {
  int n = 0;
  for (size_t i = 0; i < channels_.size(); ++i) n += Mix_Playing(static_cast<int>(i)) != 0 ? 1 : 0;
  return n;
}

size_t SdlAudioBackend::cachedVariants() const {
  size_t n = 0;
  for (const auto& [clip, e] : cache_) n += e.byPitch.size();
  return n;
}

void SdlAudioBackend::WarnLimited(const std::string& text) {
  // A burst of the same fault (the same effect every frame) logs once a second.
  auto [it, fresh] = nextWarning_.try_emplace(text, 0.0);
  if (!fresh && now_ < it->second) return;
  it->second = now_ + 1;
  Log::Warn(text);
}

}  // namespace engine::detail
