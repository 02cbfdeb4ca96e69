#pragma once
// [SECTION] AudioPlayer: sound effects and music by key, the three switches, vibration requests.

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "shell/SceneSingleton.h"

namespace engine {
class AudioSource;
}

/// Name of the sound on the scene object that plays it ("Sounds/" + key).
class AudioData : public engine::Component {
 public:
  std::string name;
  static constexpr auto Fields = std::tuple{engine::Field("name", &AudioData::name)};
};

/// Every playing sound is its own persistent scene object; finished effects are swept every frame.
/// The three switches ("music_on", "effect_on", "vibrate_on", 1 = on, on by default) live in the
/// key-value store; a switched-off kind plays nothing. Clips load from the title's prefix +
/// "Sounds/" + key; a missing clip is logged and plays silence.
class AudioPlayer : public SceneSingleton<AudioPlayer> {
 public:
  static inline const std::string AUDIO_PREFIX = "Sounds/";

  /// "Sounds/" + name: the resource path below the title prefix and the sound object's name.
  static std::string GetAudioName(const std::string& name) { return AUDIO_PREFIX + name; }
  /// Plays the effect once at normal pitch (nothing while effects are off).
  void PlayEffectByKey(const std::string& effectName) { PlayEffectByKey(effectName, false, 1.0f); }
  /// Plays the effect, looped or once, at pitch (1 = normal); tracked until it ends.
  void PlayEffectByKey(const std::string& effectName, bool loop, float pitch);
  /// The most recent tracked effect of that key is playing.
  bool IsPlayingEffect(const std::string& effectName) const;
  /// The most recently started tracked effect whose AudioData name is name ("Sounds/..."), or null.
  engine::AudioSource* GetEffectByName(const std::string& name) const;
  /// Stops the tracked effects of that key: every one when all, else the oldest.
  void StopEffectByKey(const std::string& effectName, bool all);
  /// Stops every tracked effect (the sweep removes them).
  void StopAllEffects();
  /// Plays a music track at volume 0.3, looped or once, under this object (nothing while music is off).
  void PlayMusicByKey(const std::string& musicName, bool loop);
  /// Music is on and a track plays.
  bool IsMusicPlaying() const;
  /// Stops and removes the tracks of that key.
  void StopMusic(const std::string& musicName);
  /// Stops and removes every track.
  void StopMusics();
  /// Pauses every track where it is.
  void PauseMusics();
  /// Resumes the paused tracks.
  void ResumeMusics();
  /// Forgets the tracked effects without stopping them.
  void ClearAll();
  /// Nothing: kept for the family's callers.
  void ClearMusic(const std::string&) {}
  /// Nothing: kept for the family's callers.
  void ClearEffect(const std::string&) {}

  /// The music switch.
  static bool IsMusicOn();
  /// The sound-effect switch.
  static bool IsEffectOn();
  /// The vibration switch.
  static bool IsVibrateOn();
  /// Stores the music switch (what plays is the caller's business).
  static void SetMusicOn(bool on);
  /// Stores the sound-effect switch.
  static void SetEffectOn(bool on);
  /// Stores the vibration switch.
  static void SetVibrateOn(bool on);

  /// A short vibration on the Java side ("vibrateShort"), while vibration is on.
  void VibrateShort();
  /// A long vibration ("vibrateLong"), while vibration is on.
  void VibrateLong();
  /// A named vibration pattern ("vibrate" with name, e.g. "light"), while vibration is on.
  void Vibrate(const std::string& name);

  /// The sweep of finished effects.
  void Update() override;

  /// Effects being tracked (tests).
  size_t trackedEffects() const { return effects.size(); }
  /// Music tracks being tracked (tests).
  size_t trackedMusics() const { return musics.size(); }

 private:
  std::vector<engine::Ref<engine::AudioSource>> effects;
  std::vector<engine::Ref<engine::AudioSource>> musics;
};
