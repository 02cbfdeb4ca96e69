#pragma once
// [SECTION] SettingComponent: the settings dialog ("Prefabs/SettingView", shared by the family):
// sound, music and vibration switches, the language, feedback mail, the version.

#include <string>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

/// Each switch shows its "on" object exactly while the setting is on. The audio service stores
/// the switches at once; the dialog keeps no state of its own. Seven quick taps on the version
/// label open the developer's level panel (docs/popups.md).
class SettingComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/SettingView";  // loaded without the title prefix
  static constexpr int kDebugTaps = 7;            // taps on the version that open the level panel
  static constexpr double kDebugTapGap = 0.8;     // real seconds allowed between two of those taps

  engine::Ref<engine::SceneObject> ndAudioOn;
  engine::Ref<engine::SceneObject> ndAudioOff;
  engine::Ref<engine::SceneObject> ndVibrateOn;
  engine::Ref<engine::SceneObject> ndVibrateOff;
  engine::Ref<engine::SceneObject> ndMusicOn;
  engine::Ref<engine::SceneObject> ndMusicOff;
  engine::Ref<engine::Text> lblVersion;
  engine::Ref<engine::SceneObject> ndChineseOn;  // shown while the game is in Chinese
  engine::Ref<engine::SceneObject> ndEnglishOn;  // shown while it is in English

  /// Makes the dialog, InitWith, Popup.
  static void CreateAndPop();
  /// Shows the three switches and "v" + the app version.
  void InitWith();
  /// Each shows its switch's "on" object while the setting is on, the "off" object otherwise.
  void UpdateAudio();
  void UpdateMusic();
  void UpdateVibrate();
  /// Marks the language the game is in.
  void UpdateLanguage();

  // Buttons (each plays "button" first).
  /// Flips the sound effects.
  void AudioClicked();
  /// Flips the music and pauses or resumes what plays.
  void MusicClicked();
  /// Flips the vibration.
  void VibrateClicked();
  /// Switch the game to that language and store the choice; the captions on screen follow.
  void ChineseClicked();
  void EnglishClicked();
  /// Asks the Java side for a feedback mail to AppConstant::FeedBackEmail.
  void ContactClicked();
  /// Closes.
  void CloseClicked();
  /// Counts quick taps on the version; the seventh opens the level panel. No sound.
  void VersionClicked();

  static constexpr auto Fields = std::tuple{
      engine::Field("ndAudioOn", &SettingComponent::ndAudioOn), engine::Field("ndAudioOff", &SettingComponent::ndAudioOff),
      engine::Field("ndVibrateOn", &SettingComponent::ndVibrateOn),
      engine::Field("ndVibrateOff", &SettingComponent::ndVibrateOff),
      engine::Field("ndMusicOn", &SettingComponent::ndMusicOn), engine::Field("ndMusicOff", &SettingComponent::ndMusicOff),
      engine::Field("lblVersion", &SettingComponent::lblVersion),
      engine::Field("ndChineseOn", &SettingComponent::ndChineseOn),
      engine::Field("ndEnglishOn", &SettingComponent::ndEnglishOn)};
  static constexpr auto Methods = std::tuple{engine::Method("AudioClicked", &SettingComponent::AudioClicked),
                                             engine::Method("MusicClicked", &SettingComponent::MusicClicked),
                                             engine::Method("VibrateClicked", &SettingComponent::VibrateClicked),
                                             engine::Method("ChineseClicked", &SettingComponent::ChineseClicked),
                                             engine::Method("EnglishClicked", &SettingComponent::EnglishClicked),
                                             engine::Method("ContactClicked", &SettingComponent::ContactClicked),
                                             engine::Method("CloseClicked", &SettingComponent::CloseClicked),
                                             engine::Method("VersionClicked", &SettingComponent::VersionClicked)};

 private:
  int versionTaps_ = 0;
  double lastVersionTap_ = -1;  // real seconds
};
