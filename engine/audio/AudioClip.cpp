/*
 * Turns encoded sound bytes into clips. LoadFile reads a file and hands the bytes to Decode, which
 * picks a decoder by signature, checks the result and passes it to FromSamples. Decode tests
 * beforehand what FromSamples asserts, so a bad file ends as nullptr with an error text, while bad
 * generated samples count as a programming error.
 */
#include "engine/audio/AudioClip.h"

#include <cassert>
#include <cstring>

#include "engine/audio/detail/VorbisDecoder.h"
#include "engine/audio/detail/WavDecoder.h"
#include "engine/resources/Resources.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, const std::string& path,
                                               std::string& error) {
  std::string bytes;
  if (!ReadFileText(file, bytes, error, RegularFile::kContentBinaryBytes)) return nullptr;
  // The span only views bytes, which stays alive until Decode returns; the clip owns separate
  // decoded samples.
  auto clip = Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), file.string(), error);
  // Decode named the clip after the disk file, which suits error texts; a loaded clip goes by its
  // resource path.
  if (clip) clip->name_ = path;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, const std::string& label,
                                             std::string& error) {
  detail::DecodedPcm pcm;
  bool ok = false;
  // The size test comes first so that memcmp does not read past a shorter input.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
    ok = detail::DecodeWav(bytes, pcm, error);
  } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
    ok = detail::DecodeVorbis(bytes, pcm, error);
  } else {
    error = bytes.empty() ? "empty file" : "not a WAV or Ogg Vorbis file";
  }
  // Runs before the frame checks because they take a remainder by the channel count, and zero
  // would be undefined. Each failure clears ok, so later checks are skipped and the first message
  // survives.
  if (ok && (pcm.channels < 1 || pcm.channels > kMaxChannels)) {
    error = std::to_string(pcm.channels) + " channels (1 to " + std::to_string(kMaxChannels) + " supported)";
    ok = false;
  }
  if (ok && (pcm.frequency < 1 || pcm.frequency > kMaxFrequency)) {
    error = "sample rate " + std::to_string(pcm.frequency) + " Hz is out of range";
    ok = false;
  }
  if (ok && pcm.samples.size() < static_cast<size_t>(pcm.channels)) {
    error = "no audio frames";
    ok = false;
  }
  // SDL's decoders can end inside a frame; FromSamples takes whole frames only.
  if (ok && pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0) {
    // For example, 7 stereo samples leave a remainder of 1 and are rejected.
    error = std::to_string(pcm.samples.size()) + " samples are not whole frames of " + std::to_string(pcm.channels) +
            " channels";
    ok = false;
  }
  if (!ok) {
    error = label + ": " + error;
    return nullptr;
  }
  return FromSamples(std::move(pcm.samples), pcm.channels, pcm.frequency, label);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<int16_t> samples, int channels, int frequency,
                                                  std::string name) {
  assert(channels >= 1 && channels <= kMaxChannels && "AudioClip: bad channel count");
  assert(frequency >= 1 && frequency <= kMaxFrequency && "AudioClip: bad frequency");
  assert(samples.size() >= static_cast<size_t>(channels) && samples.size() % static_cast<size_t>(channels) == 0 &&
         "AudioClip: samples must hold whole frames");
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  // Counted before the samples are moved away: 96000 samples in 2 channels make 48000 frames,
  // which last one second at 48000 Hz.
  clip->frames_ = samples.size() / static_cast<size_t>(channels);
  clip->samples_ = std::move(samples);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  return clip;
}

}  // namespace engine
