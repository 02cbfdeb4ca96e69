/*
 * Runs the voices behind all AudioSources and keeps an output backend in step with them. Play
 * copies a source's settings into a Voice slot, OnInput advances positions and ends one-shots, and
 * OnEndFrame applies later changes to the source's fields. Sync compares the wanted state with the
 * backend's and starts, pauses or resumes as needed. A slot is in use while its generation is
 * nonzero; freed slots are reused, and ids carry the generation so that old ones stop matching.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/detail/NullAudioBackend.h"
#include "engine/audio/detail/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Float frame times add up to a hair under a clip's length; without this slack a clip of
// exactly N frames would sound for N + 1.
constexpr double kEndSlack = 1e-6;  // seconds

uint32_t g_generation = 0;  // process-wide, so ids never match a voice of a later AudioSystem

uint32_t NextGeneration() {
  // Skips 0 on wrap-around, since 0 marks a free slot.
  if (++g_generation == 0) ++g_generation;
  return g_generation;
}

float Clamp01(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }  // NaN reads as 0

}  // namespace

AudioSystem::AudioSystem(AudioSettings settings) {
  if (settings.backend == AudioBackendKind::Sdl) {
    detail::SdlAudioBackend::Options o;
    o.frequency = settings.frequency;
    o.bufferFrames = settings.bufferFrames;
    o.initialChannels = settings.initialChannels;
    o.maxChannels = settings.maxChannels;
    std::string error;
    if (auto sdl = detail::SdlAudioBackend::Open(o, error)) {
      backend_ = std::move(sdl);
      kind_ = AudioBackendKind::Sdl;
    } else {
      Log::Warn("audio: no sound (" + error + "); sounds keep their timing but are not heard");
    }
  }
  if (!backend_) {
    backend_ = std::make_unique<detail::NullAudioBackend>();
    kind_ = AudioBackendKind::Null;
  }
}

AudioSystem::~AudioSystem() {
  // Voices are halted while the backend still exists, as Free calls into it.
  for (Voice& v : voices_) {
    if (v.generation) Free(v, true);
  }
  backend_.reset();
}

std::string AudioSystem::driver() const { return backend_->driver(); }
int AudioSystem::channelCount() const { return backend_->channelCount(); }
int AudioSystem::busyChannels() const { return backend_->busyChannels(); }

float AudioSystem::EffectivePitch(float pitch) {
  if (!(pitch > kMinPitch)) return kMinPitch;  // also NaN
  if (pitch > kMaxPitch) return kMaxPitch;
  constexpr float kSteps = kPitchStepsPerUnit;
  // Example: 1.234 becomes 123.4 steps, rounds to 123 and plays as 1.23.
  return std::clamp(std::round(pitch * kSteps) / kSteps, kMinPitch, kMaxPitch);
}

void AudioSystem::SetMasterVolume(float volume) {
  masterVolume_ = Clamp01(volume);
  for (Voice& v : voices_) {
    // A voice with no handle needs no call: Sync passes the current gain when it starts it.
    if (v.generation && v.handle >= 0) backend_->SetGain(v.handle, Gain(v));
  }
}

void AudioSystem::PauseAll() {
  if (allPaused_) return;
  // Set before the loop because Sync reads it to decide whether a voice may sound.
  allPaused_ = true;
  for (Voice& v : voices_) {
    if (v.generation) Sync(v);
  }
}

void AudioSystem::ResumeAll() {
  if (!allPaused_) return;
  allPaused_ = false;
  for (Voice& v : voices_) {
    if (v.generation) Sync(v);
  }
}

detail::VoiceId AudioSystem::Play(AudioSource& source) {
  if (!source.clip) {
    Log::Warn("AudioSource.Play: " + source.sceneObject().Path() + " has no clip");
    return {};
  }
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(voices_.size());
    voices_.emplace_back();
  }
  // Taken only after emplace_back, which may move the whole vector.
  Voice& v = voices_[index];
  v = Voice{};
  v.generation = NextGeneration();
  v.owner = &source;
  v.clip = source.clip;
  v.pitch = EffectivePitch(source.pitch);
  v.volume = Clamp01(source.volume);
  v.loop = source.loop;
  ++live_;
  Sync(v);
  return {index, v.generation};
}

void AudioSystem::Stop(detail::VoiceId id) {
  if (Voice* v = Find(id)) Free(*v, true);
}

void AudioSystem::SetPaused(detail::VoiceId id, bool paused) {
  Voice* v = Find(id);
  if (!v || v->paused == paused) return;
  v->paused = paused;
  Sync(*v);
}

bool AudioSystem::IsPaused(detail::VoiceId id) const {
  const Voice* v = Find(id);
  return v && v->paused;
}

double AudioSystem::Position(detail::VoiceId id) const {
  const Voice* v = Find(id);
  return v ? v->position : 0.0;
}

AudioSystem::Voice* AudioSystem::Find(detail::VoiceId id) {
  return const_cast<Voice*>(static_cast<const AudioSystem*>(this)->Find(id));
}

const AudioSystem::Voice* AudioSystem::Find(detail::VoiceId id) const {
  // Example: slot 2 is freed at generation 7 and reused at 9; an id of {2, 7} then finds nothing
  // instead of another source's voice.
  if (!id || id.index >= voices_.size()) return nullptr;
  const Voice& v = voices_[id.index];
  return v.generation == id.generation ? &v : nullptr;
}

// halt cuts the sound at once; otherwise the backend is only told to let go, so the tail of an
// ended one-shot can play out. v must be an element of voices_, as its index comes from its
// address. The vector does not shrink, so loops over voices_ may call this.
void AudioSystem::Free(Voice& v, bool halt) {
  if (v.handle >= 0) {
    if (halt) {
      backend_->Halt(v.handle);
    } else {
      backend_->Release(v.handle);
    }
  }
  const auto index = static_cast<uint32_t>(&v - voices_.data());
  v = Voice{};
  freeSlots_.push_back(index);
  --live_;
}

float AudioSystem::Gain(const Voice& v) const { return v.volume * masterVolume_; }

// Does nothing when the state already matches, so it can be called after any change. A voice that
// is first played while paused gets no handle until it becomes audible, and then starts from its
// stored position.
void AudioSystem::Sync(Voice& v) {
  const bool audible = !v.paused && !allPaused_;
  if (audible) {
    if (v.handle < 0) {
      v.handle = backend_->Start(v.clip, v.pitch, v.loop, v.position, Gain(v));
    } else if (v.backendPaused) {
      backend_->Resume(v.handle);
    }
    v.backendPaused = false;
  } else if (v.handle >= 0 && !v.backendPaused) {
    backend_->Pause(v.handle);
    v.backendPaused = true;
  }
}

void AudioSystem::Restart(Voice& v) {
  if (v.handle >= 0) backend_->Halt(v.handle);
  v.handle = -1;
  v.backendPaused = false;
  // A paused voice starts again from its position when it is resumed.
  Sync(v);
}

void AudioSystem::OnInput() {
  backend_->Update(Time::unscaledTime());
  if (allPaused_) return;
  // The time since the previous frame has been heard by every voice playing then.
  const double dt = Time::unscaledDeltaTime();
  for (Voice& v : voices_) {
    if (!v.generation || v.paused) continue;
    // Position is clip time: at pitch 2 a 16 ms frame moves it 32 ms, so a 1 s clip ends after 0.5
    // s.
    v.position += dt * v.pitch;
    const double length = v.clip->length();
    if (v.position + kEndSlack < length) continue;
    if (v.loop) {
      // fmod keeps the overshoot, even over several passes: 2.5 s in a 1 s loop becomes 0.5. A
      // remainder within the slack of the end counts as the start of the next pass.
      v.position = std::fmod(v.position, length);
      if (v.position + kEndSlack >= length) v.position = 0;
    } else {
      Free(v, false);
    }
  }
}

void AudioSystem::OnEndFrame() {
  // Fields the game changed this frame reach the output once, here.
  for (Voice& v : voices_) {
    if (!v.generation) continue;
    AudioSource* s = v.owner.get();
    if (!s || s->clip != v.clip) {
      Free(v, true);  // a source gone, or given another clip, stops its voice
      continue;
    }
    const float volume = Clamp01(s->volume);
    // Volume can change on a sounding voice, while pitch and loop are fixed when the backend
    // starts it and so need a Restart.
    if (volume != v.volume) {
      v.volume = volume;
      if (v.handle >= 0) backend_->SetGain(v.handle, Gain(v));
    }
    const float pitch = EffectivePitch(s->pitch);
    // Both pitches are already rounded, so an exact comparison works: moving from 1 to 1.001 still
    // gives 1 and causes no restart.
    if (pitch != v.pitch || s->loop != v.loop) {
      v.pitch = pitch;
      v.loop = s->loop;
      Restart(v);
    }
  }
}

}  // namespace engine
