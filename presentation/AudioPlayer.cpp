/*
 * Plays each sound on a scene object of its own, built by MakeSource, and tracks it by reference
 * in one of two lists, effects or musics. Playing appends to a list, so the order is oldest to
 * newest, and lookups compare the name kept in AudioData. Stopped or finished effects stay listed
 * until Update removes them and destroys their objects; music is not swept, so StopMusic and
 * StopMusics destroy it themselves. The switches are read from Prefs on each request, so changing
 * one affects later requests but not sounds already playing.
 */
#include "presentation/AudioPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "presentation/ServiceRequests.h"
#include "shell/AppConstant.h"

namespace {

constexpr const char* kMusicOn = "music_on";
constexpr const char* kEffectOn = "effect_on";
constexpr const char* kVibrateOn = "vibrate_on";

std::shared_ptr<engine::AudioClip> LoadClip(const std::string& name) {
  std::string error;
  auto clip = engine::Resources::Load<engine::AudioClip>(AppConstant::GamePrefix + name, &error);
  // A missing clip gives a silent source that the next sweep removes; the log says why.
  if (!clip) engine::Log::Warn("sound " + name + ": " + error);
  return clip;
}

// Builds the object inactive, fills in the source and activates it last, so playback starts with
// the right loop, pitch and volume. The AudioData name is what the lookups by key match later.
engine::AudioSource* MakeSource(const std::string& name, engine::Transform* parent, bool loop, float pitch,
                                float volume) {
  engine::SceneObject* o = engine::SceneObject::Create(name);
  o->MarkPersistent();
  if (parent) o->transform().SetParent(parent, false);
  auto clip = LoadClip(name);
  // Settings go in before the enable hook, which starts playing.
  o->SetActive(false);
  auto* src = o->AddComponent<engine::AudioSource>(clip);
  src->loop = loop;
  src->pitch = pitch;
  src->volume = volume;
  o->AddComponent<AudioData>()->name = name;
  o->SetActive(true);
  return src;
}

// An object without AudioData gives "", which matches no key, since every looked-up name built by
// GetAudioName starts with the prefix.
std::string NameOf(const engine::AudioSource& s) {
  const AudioData* d = s.sceneObject().GetComponent<AudioData>();
  return d ? d->name : "";
}

}  // namespace

void AudioPlayer::PlayEffectByKey(const std::string& effectName, bool loop, float pitch) {
  if (!IsEffectOn()) return;
  effects.push_back(MakeSource(GetAudioName(effectName), nullptr, loop, pitch, 1.0f));
}

bool AudioPlayer::IsPlayingEffect(const std::string& effectName) const {
  const engine::AudioSource* s = GetEffectByName(GetAudioName(effectName));
  return s && s->isPlaying();
}

engine::AudioSource* AudioPlayer::GetEffectByName(const std::string& name) const {
  // New effects are appended, so walking backwards finds the latest one first. References whose
  // source is gone are skipped.
  for (auto it = effects.rbegin(); it != effects.rend(); ++it) {
    engine::AudioSource* s = it->get();
    if (s && NameOf(*s) == name) return s;
  }
  return nullptr;
}

void AudioPlayer::StopEffectByKey(const std::string& effectName, bool all) {
  const std::string name = GetAudioName(effectName);
  // Walks from the oldest entry. Nothing is erased here: the stopped source stays tracked until
  // the next Update.
  for (auto& ref : effects) {
    engine::AudioSource* s = ref.get();
    if (!s || NameOf(*s) != name) continue;
    s->Stop();
    if (!all) return;
  }
}

void AudioPlayer::StopAllEffects() {
  for (auto& ref : effects) {
    if (engine::AudioSource* s = ref.get()) s->Stop();
  }
}

void AudioPlayer::PlayMusicByKey(const std::string& musicName, bool loop) {
  if (!IsMusicOn()) return;
  musics.push_back(MakeSource(GetAudioName(musicName), &transform(), loop, 1.0f, 0.3f));
}

bool AudioPlayer::IsMusicPlaying() const {
  if (!IsMusicOn()) return false;
  for (const auto& ref : musics) {
    if (const engine::AudioSource* s = ref.get(); s && s->isPlaying()) return true;
  }
  return false;
}

void AudioPlayer::StopMusic(const std::string& musicName) {
  const std::string name = GetAudioName(musicName);
  // References whose source no longer exists are dropped too, whatever name was asked for.
  std::erase_if(musics, [&](const engine::Ref<engine::AudioSource>& ref) {
    engine::AudioSource* s = ref.get();
    if (!s) return true;
    if (NameOf(*s) != name) return false;
    s->Stop();
    engine::Destroy(&s->sceneObject());
    return true;
  });
}

void AudioPlayer::StopMusics() {
  for (auto& ref : musics) {
    if (engine::AudioSource* s = ref.get()) {
      s->Stop();
      engine::Destroy(&s->sceneObject());
    }
  }
  // Clearing the list at once keeps IsMusicPlaying and ResumeMusics from reaching sources whose
  // objects were just handed to Destroy.
  musics.clear();
}

void AudioPlayer::PauseMusics() {
  for (auto& ref : musics) {
    if (engine::AudioSource* s = ref.get()) s->Pause();
  }
}

void AudioPlayer::ResumeMusics() {
  for (auto& ref : musics) {
    if (engine::AudioSource* s = ref.get()) s->UnPause();
  }
}

// After this neither the stop methods nor the sweep in Update reach these sounds.
void AudioPlayer::ClearAll() { effects.clear(); }

// Only the stored value 1 counts as on; a key that was never stored reads as 1.
bool AudioPlayer::IsMusicOn() { return engine::Prefs::GetInt(kMusicOn, 1) == 1; }
bool AudioPlayer::IsEffectOn() { return engine::Prefs::GetInt(kEffectOn, 1) == 1; }
bool AudioPlayer::IsVibrateOn() { return engine::Prefs::GetInt(kVibrateOn, 1) == 1; }
void AudioPlayer::SetMusicOn(bool on) { engine::Prefs::SetInt(kMusicOn, on ? 1 : 0); }
void AudioPlayer::SetEffectOn(bool on) { engine::Prefs::SetInt(kEffectOn, on ? 1 : 0); }
void AudioPlayer::SetVibrateOn(bool on) { engine::Prefs::SetInt(kVibrateOn, on ? 1 : 0); }

void AudioPlayer::VibrateShort() {
  if (IsVibrateOn()) ServiceRequests::CallStatic("vibrateShort", {});
}
void AudioPlayer::VibrateLong() {
  if (IsVibrateOn()) ServiceRequests::CallStatic("vibrateLong", {});
}
void AudioPlayer::Vibrate(const std::string& name) {
  if (IsVibrateOn()) ServiceRequests::CallStatic("vibrate", {name});
}

void AudioPlayer::Update() {
  // Walk from the newest down; a paused effect (only the app's audio pause does that) is kept.
  for (size_t i = effects.size(); i-- > 0;) {
    // The pointer is taken before the entry is erased, because the object is still needed for
    // Destroy afterwards. A null one only loses its entry.
    engine::AudioSource* s = effects[i].get();
    if (s && (s->isPlaying() || s->isPaused())) continue;
    // Erasing shifts only the entries above i, which were already visited, so none is skipped.
    effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
    if (s) engine::Destroy(&s->sceneObject());
  }
}
