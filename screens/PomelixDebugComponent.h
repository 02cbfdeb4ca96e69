#pragma once
// [SECTION] PomelixDebugComponent: the developer's level panel ("Prefabs/DebugView"): set the
// player's level and restart the game scene.

#include <string>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

namespace Pomelix {

/// Edits a level number (1 or more, no upper bound); confirming stores it with the whole player
/// record and loads the game scene.
class PomelixDebugComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/DebugView";
  static inline const std::string kGameScene = "Pomelix_GameScene";

  engine::Ref<engine::Text> lblLevel;
  engine::Ref<engine::Toggle> goldToggle;  // its value is not read
  engine::Ref<engine::Toggle> fpsToggle;   // the frame-rate display's switch
  int level = 1;                           // the level being edited

  /// Makes the panel and pops it up.
  static void CreateAndPop();
  /// "Level:" and the level (the term "debug_level", in the player's language).
  void UpdateText();

  // Buttons and the toggle (each plays "button" first).
  /// One level up (no upper bound).
  void AddClicked();
  /// One level down, not below 1.
  void DecreaseClicked();
  /// Stores the level (whole record), loads the game scene, closes.
  void ConfirmClicked();
  /// The toggle's change: only the sound.
  void OnGoldOpenChanged();
  /// The frame-rate switch's change: stores it and shows or hides the level view's display.
  void OnFpsChanged();
  /// Closes without storing.
  void CloseClicked();

  /// Starts from the player's level.
  void OnStart() override;

  static constexpr auto Fields = std::tuple{engine::Field("lblLevel", &PomelixDebugComponent::lblLevel),
                                            engine::Field("goldToggle", &PomelixDebugComponent::goldToggle),
                                            engine::Field("fpsToggle", &PomelixDebugComponent::fpsToggle)};
  static constexpr auto Methods = std::tuple{
      engine::Method("AddClicked", &PomelixDebugComponent::AddClicked),
      engine::Method("DecreaseClicked", &PomelixDebugComponent::DecreaseClicked),
      engine::Method("ConfirmClicked", &PomelixDebugComponent::ConfirmClicked),
      engine::Method("OnGoldOpenChanged", &PomelixDebugComponent::OnGoldOpenChanged),
      engine::Method("OnFpsChanged", &PomelixDebugComponent::OnFpsChanged),
      engine::Method("CloseClicked", &PomelixDebugComponent::CloseClicked)};
};

}  // namespace Pomelix
