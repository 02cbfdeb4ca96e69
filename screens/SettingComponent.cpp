/*
 * Opens the settings dialog and answers its buttons. The switch states are read from AudioPlayer
 * and the language from Localization, so a handler stores the change there first and then calls
 * the matching Update method, which reads it back to redraw. Called the other way round, the
 * dialog would show the old value. Only the version taps are counted here.
 */
#include "screens/SettingComponent.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Text.h"
#include "presentation/AudioPlayer.h"
#include "presentation/Utils.h"
#include "screens/PomelixDebugComponent.h"
#include "services/ShareManager.h"
#include "shell/AppConstant.h"
#include "shell/GameLanguage.h"

namespace {

// Either object may be absent; the one that exists is still switched.
void ShowSwitch(const engine::Ref<engine::SceneObject>& on, const engine::Ref<engine::SceneObject>& off, bool value) {
  if (engine::SceneObject* o = on.get()) o->SetActive(value);
  if (engine::SceneObject* o = off.get()) o->SetActive(!value);
}

}  // namespace

void SettingComponent::CreateAndPop() {
  // Scenario logs show that the settings were asked for, as they did before the dialog existed.
  engine::Log::Info("SettingComponent.CreateAndPop()");
  SettingComponent* dialog = Make<SettingComponent>(kTemplate, false);
  if (!dialog) return;
  // Filled before Popup, so the dialog does not appear with the template's own switch states.
  dialog->InitWith();
  dialog->Popup();
}

void SettingComponent::InitWith() {
  UpdateAudio();
  UpdateMusic();
  UpdateVibrate();
  UpdateLanguage();
  if (engine::Text* version = lblVersion.get()) version->text = "v" + Utils::GetVersion();
}

void SettingComponent::UpdateAudio() { ShowSwitch(ndAudioOn, ndAudioOff, AudioPlayer::IsEffectOn()); }
void SettingComponent::UpdateMusic() { ShowSwitch(ndMusicOn, ndMusicOff, AudioPlayer::IsMusicOn()); }
void SettingComponent::UpdateVibrate() { ShowSwitch(ndVibrateOn, ndVibrateOff, AudioPlayer::IsVibrateOn()); }

// Any language other than these two leaves both marks hidden.
void SettingComponent::UpdateLanguage() {
  const std::string& now = engine::Localization::CurrentLanguage();
  if (engine::SceneObject* o = ndChineseOn.get()) o->SetActive(now == "Chinese");
  if (engine::SceneObject* o = ndEnglishOn.get()) o->SetActive(now == "English");
}

void SettingComponent::ChineseClicked() {
  PlayButtonSound();
  GameLanguage::Choose("Chinese");
  UpdateLanguage();
}

void SettingComponent::EnglishClicked() {
  PlayButtonSound();
  GameLanguage::Choose("English");
  UpdateLanguage();
}

void SettingComponent::AudioClicked() {
  // The click is heard before the effects go silent.
  PlayButtonSound();
  AudioPlayer::SetEffectOn(!AudioPlayer::IsEffectOn());
  UpdateAudio();
}

void SettingComponent::MusicClicked() {
  PlayButtonSound();
  // Read once before the store; IsMusicOn negated again after SetMusicOn would pick the wrong
  // branch below.
  const bool on = !AudioPlayer::IsMusicOn();
  AudioPlayer::SetMusicOn(on);
  if (on) {
    AudioPlayer::Instance()->ResumeMusics();
  } else {
    AudioPlayer::Instance()->PauseMusics();
  }
  UpdateMusic();
}

void SettingComponent::VibrateClicked() {
  PlayButtonSound();
  AudioPlayer::SetVibrateOn(!AudioPlayer::IsVibrateOn());
  UpdateVibrate();
}

void SettingComponent::ContactClicked() {
  PlayButtonSound();
  using engine::Localization;
  ShareManager::Instance()->SendEmail(AppConstant::FeedBackEmail,
                                      Localization::Translate("app_name") + Localization::Translate("feed_back_title"),
                                      Localization::Translate("feed_back_content"));
}

void SettingComponent::CloseClicked() {
  PlayButtonSound();
  Close();
}

void SettingComponent::VersionClicked() {
  const double now = engine::Time::unscaledTime();
  // Taps at 10.0, 10.5 and 11.2 s count 1, 2, 3; one at 12.1 s comes 0.9 s after the last, over
  // the 0.8 s gap, and starts again at 1. A negative lastVersionTap_ means no earlier tap.
  versionTaps_ = (lastVersionTap_ >= 0 && now - lastVersionTap_ <= kDebugTapGap) ? versionTaps_ + 1 : 1;
  lastVersionTap_ = now;
  if (versionTaps_ < kDebugTaps) return;
  // Cleared before the panel opens, so the next tap counts as 1 and opening it again takes a full
  // series.
  versionTaps_ = 0;
  lastVersionTap_ = -1;
  Pomelix::PomelixDebugComponent::CreateAndPop();
}
