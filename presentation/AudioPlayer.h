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
class AudioPlayer : public SceneSingleton<AudioPlayer> {
 public:
  static inline const std::string AUDIO_PREFIX = "Sounds/";

  static std::string GetAudioName(const std::string& name) { return AUDIO_PREFIX + name; }
  void PlayEffectByKey(const std::string& effectName) { PlayEffectByKey(effectName, false, 1.0f); }
  void PlayEffectByKey(const std::string& effectName, bool loop, float pitch);
  bool IsPlayingEffect(const std::string& effectName) const;
  /// The most recently started tracked effect whose AudioData name is name ("Sounds/..."), or null.
  engine::AudioSource* GetEffectByName(const std::string& name) const;
  void StopEffectByKey(const std::string& effectName, bool all);
  void StopAllEffects();
  void PlayMusicByKey(const std::string& musicName, bool loop);
  bool IsMusicPlaying() const;
  void StopMusic(const std::string& musicName);
  void StopMusics();
  void PauseMusics();
  void ResumeMusics();
  /// Forgets the tracked effects without stopping them.
  void ClearAll();
  void ClearMusic(const std::string&) {}
  void ClearEffect(const std::string&) {}

  static bool IsMusicOn();
  static bool IsEffectOn();
  static bool IsVibrateOn();
  static void SetMusicOn(bool on);
  static void SetEffectOn(bool on);
  static void SetVibrateOn(bool on);

  void VibrateShort();
  void VibrateLong();
  void Vibrate(const std::string& name);

  /// The sweep of finished effects.
  void Update() override;

  size_t trackedEffects() const { return effects.size(); }
  size_t trackedMusics() const { return musics.size(); }

 private:
  std::vector<engine::Ref<engine::AudioSource>> effects;
  std::vector<engine::Ref<engine::AudioSource>> musics;
};
