#pragma once
// [SECTION] AudioBackend: what AudioSystem asks of the sound output. AudioSystem keeps the
// timing of every voice; a backend only makes (or skips) the sound.

#include <memory>
#include <string>

namespace engine {

class AudioClip;

namespace detail {

/// Sound output behind AudioSystem. Handles are backend-defined and die with Halt or Release.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// Name of the output ("null", or the SDL driver: "pulseaudio", "dummy", "disk", ...).
  virtual std::string driver() const = 0;
  /// Starts clip at position (seconds of clip time) with pitch, loop and gain (0..1). Returns a
  /// handle, or -1 when no sound could be started (logged by the backend).
  virtual int Start(const std::shared_ptr<const AudioClip>& clip, float pitch, bool loop, double position,
                    float gain) = 0;
  /// Silences a voice at once; the handle is dead afterwards.
  virtual void Halt(int handle) = 0;
  /// The voice is over in the timeline: let the output play what it already holds, then free it.
  virtual void Release(int handle) = 0;
  /// Freezes a voice where it is, and goes on from there.
  virtual void Pause(int handle) = 0;
  virtual void Resume(int handle) = 0;
  /// Volume of a voice, 0..1 (source volume times master volume).
  virtual void SetGain(int handle, float gain) = 0;
  /// Housekeeping once a frame; now is unscaled seconds.
  virtual void Update(double /*now*/) {}
  /// Mixing channels allocated, and those still sounding (including released ones).
  virtual int channelCount() const { return 0; }
  virtual int busyChannels() const { return 0; }
};

}  // namespace detail
}  // namespace engine
