#pragma once
// [SECTION] AudioSource: plays an AudioClip from a scene object.

#include <memory>
#include <tuple>

#include "engine/audio/AudioClip.h"
#include "engine/audio/detail/VoiceId.h"
#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace engine {

/// A sound emitter. Plays its clip through the AudioSystem when asked, or whenever it is enabled
/// with playOnAwake; stops when disabled or destroyed. Field changes while playing are heard from
/// the end of the frame; a new clip stops the sound (Play again to hear it).
class AudioSource : public Component {
 public:
  AudioSource() = default;
  /// A source with its clip set before its hooks run, so playOnAwake plays it on creation.
  explicit AudioSource(std::shared_ptr<AudioClip> clip) : clip(std::move(clip)) {}

  std::shared_ptr<AudioClip> clip;
  bool loop = false;        // a loop plays until stopped
  float pitch = 1;          // playback speed (and so 1 / length factor), 0.1..3, in hundredths
  float volume = 1;         // 0..1, times the master volume
  bool playOnAwake = true;  // play whenever enabled (no clip: nothing, no warning)

  static constexpr auto Fields = std::tuple{Field("clip", &AudioSource::clip), Field("loop", &AudioSource::loop),
                                            Field("pitch", &AudioSource::pitch), Field("volume", &AudioSource::volume),
                                            Field("playOnAwake", &AudioSource::playOnAwake)};
  /// Plays the clip from its start (again, if it was playing). Warns and does nothing without a
  /// clip, on a disabled or inactive source, or with no AudioSystem.
  void Play();
  /// Silences the sound at once; time() goes back to 0.
  void Stop();
  /// Freezes the sound where it is; isPlaying() is false until UnPause().
  void Pause();
  /// Goes on from where Pause() left it.
  void UnPause();
  static constexpr auto Methods =
      std::tuple{Method("Play", &AudioSource::Play), Method("Stop", &AudioSource::Stop),
                 Method("Pause", &AudioSource::Pause), Method("UnPause", &AudioSource::UnPause)};

  /// Playing and not paused by Pause(). AudioSystem::PauseAll does not make it false.
  bool isPlaying() const;
  /// Paused by Pause() and not yet resumed, stopped or ended.
  bool isPaused() const;
  /// Seconds into the clip (clip time: pitch 2 moves it 2 s per second); 0 when not playing.
  float time() const;

  /// Plays when playOnAwake and a clip is set.
  void OnEnable() override;
  /// Stops: a disabled or destroyed source is never heard.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  detail::VoiceId voice_;
};

}  // namespace engine
