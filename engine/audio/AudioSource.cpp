/*
 * Forwards a component's playback calls to the AudioSystem, which owns the actual voice. The
 * source keeps only a VoiceId; once that voice ends or is stopped the id matches nothing, so later
 * calls and queries need no cleanup.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// Looked up on each call instead of cached, so no source keeps a pointer to a system that is gone.
AudioSystem* Audio() { return Engine::Exists() ? Engine::Get().GetSystem<AudioSystem>() : nullptr; }

}  // namespace

void AudioSource::Play() {
  AudioSystem* audio = Audio();
  if (!audio) {
    Log::Warn("AudioSource.Play: no AudioSystem; " + sceneObject().Path() + " is not heard");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warn("AudioSource.Play: " + sceneObject().Path() + " is disabled or inactive");
    return;
  }
  // Without this the old voice would play on with no id left to stop it.
  audio->Stop(voice_);
  voice_ = audio->Play(*this);
}

void AudioSource::Stop() {
  if (AudioSystem* audio = Audio()) audio->Stop(voice_);
  voice_ = {};
}

void AudioSource::Pause() {
  if (AudioSystem* audio = Audio()) audio->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (AudioSystem* audio = Audio()) audio->SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* audio = Audio();
  // IsLive is needed as well, because IsPaused is also false for an ended voice.
  return audio && audio->IsLive(voice_) && !audio->IsPaused(voice_);
}

bool AudioSource::isPaused() const {
  const AudioSystem* audio = Audio();
  return audio && audio->IsPaused(voice_);
}

float AudioSource::time() const {
  const AudioSystem* audio = Audio();
  return audio ? static_cast<float>(audio->Position(voice_)) : 0.0f;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
