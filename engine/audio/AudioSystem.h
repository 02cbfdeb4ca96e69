#pragma once
// [SECTION] AudioSystem: the voices of every AudioSource, their timing, and the sound output.
//
// Timing belongs to this system, not to the output: a voice advances by unscaled frame time
// times its pitch (game time scale does not slow sound), a one-shot ends after clip length /
// pitch seconds and a loop never ends. Both backends share it, so a headless run behaves the
// same as a run with sound. The SDL output may still be playing a few milliseconds of an ended
// voice from its device buffer; it is freed once the device is done with it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/detail/VoiceId.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class AudioClip;
class AudioSource;
namespace detail {
class AudioBackend;
}

/// Where the sound goes.
enum class AudioBackendKind {
  Sdl,   // SDL audio + SDL_mixer; the dummy driver when no device opens
  Null,  // no output (headless runs, tests); same timing
};

/// Choices made once when the system starts.
struct AudioSettings {
  AudioBackendKind backend = AudioBackendKind::Sdl;
  int frequency = 48000;     // Hz asked of the device
  int bufferFrames = 1024;   // device buffer, frames (latency)
  int initialChannels = 16;  // mixing channels opened at start
  int maxChannels = 256;     // channels grow up to this when all are busy
};

/// The engine's audio service. Add it once at start-up (Engine::AddSystem<AudioSystem>(settings));
/// AudioSource components find it through Engine::GetSystem. Main thread only.
class AudioSystem final : public System {
 public:
  /// Opens the output. Sdl falls back to the dummy driver ("W audio: ..." line) when the device
  /// cannot open, and to no output ("W audio: no sound ...") when even that fails.
  explicit AudioSystem(AudioSettings settings = {});
  /// Halts every voice and closes the output.
  ~AudioSystem() override;

  /// The backend in use (Null also when Sdl could not open at all).
  AudioBackendKind backend() const { return kind_; }
  /// Output name: "null", or the SDL driver in use ("pulseaudio", "dummy", "disk", ...).
  std::string driver() const;

  /// Scales every voice (0..1, default 1); values outside are clamped.
  void SetMasterVolume(float volume);
  /// Current master volume, 0..1.
  float masterVolume() const { return masterVolume_; }

  /// Freezes every voice where it is (the app went to the background). Sources still report
  /// isPlaying; sources played meanwhile start when resumed.
  void PauseAll();
  /// Undoes PauseAll; voices paused one by one stay paused.
  void ResumeAll();
  /// True between PauseAll and ResumeAll.
  bool allPaused() const { return allPaused_; }

  /// Voices started and not yet ended or stopped (paused ones included).
  size_t voiceCount() const { return live_; }
  /// Mixing channels of the output, allocated and still sounding (0 for Null).
  int channelCount() const;
  /// Channels still sounding, released one-shots draining their device buffer included.
  int busyChannels() const;

  /// Pitch as played: clamped to kMinPitch..kMaxPitch and rounded to hundredths (the SDL output
  /// keeps one converted copy of a clip per step). 1 stays exactly 1.
  static float EffectivePitch(float pitch);
  static constexpr float kMinPitch = 0.1f;
  static constexpr float kMaxPitch = 3.0f;
  static constexpr int kPitchStepsPerUnit = 100;

  /// Advances every voice by the frame's unscaled time; ends one-shots that have played out.
  void OnInput() override;
  /// Applies the sources' field changes of this frame (volume, pitch, loop, clip).
  void OnEndFrame() override;

 private:
  friend class AudioSource;
  struct Voice {
    uint32_t generation = 0;  // 0: free slot
    Ref<AudioSource> owner;
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // seconds of clip time
    float pitch = 1;      // effective
    float volume = 1;     // the source's, clamped
    bool loop = false;
    bool paused = false;  // by the source
    int handle = -1;      // backend voice, -1 when not sounding
    bool backendPaused = false;
  };

  // AudioSource side.
  detail::VoiceId Play(AudioSource& source);
  void Stop(detail::VoiceId id);
  void SetPaused(detail::VoiceId id, bool paused);
  bool IsLive(detail::VoiceId id) const { return Find(id) != nullptr; }
  bool IsPaused(detail::VoiceId id) const;
  double Position(detail::VoiceId id) const;

  Voice* Find(detail::VoiceId id);
  const Voice* Find(detail::VoiceId id) const;
  void Free(Voice& v, bool halt);
  void Sync(Voice& v);       // backend to the voice's wanted state
  void Restart(Voice& v);    // new pitch or loop: start again at the same position
  float Gain(const Voice& v) const;

  AudioBackendKind kind_ = AudioBackendKind::Null;
  std::unique_ptr<detail::AudioBackend> backend_;
  std::vector<Voice> voices_;
  std::vector<uint32_t> freeSlots_;
  size_t live_ = 0;
  float masterVolume_ = 1;
  bool allPaused_ = false;
};

}  // namespace engine
