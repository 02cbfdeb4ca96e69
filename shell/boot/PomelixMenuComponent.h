#pragma once
// [SECTION] PomelixMenuComponent: the title menu ("Pomelix_MenuScene"): play and settings.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// The scene the fail dialog's home button leads to. Play goes on with the player's level.
class PomelixMenuComponent : public engine::Component {
 public:
  static constexpr const char* kBootScene = "Boot";

  /// Enters the game scene (through the start-up scene when the game was not entered yet).
  void PlayClicked();
  /// Opens the settings dialog.
  void SettingClicked();

  static constexpr auto Methods = std::tuple{engine::Method("PlayClicked", &PomelixMenuComponent::PlayClicked),
                                             engine::Method("SettingClicked", &PomelixMenuComponent::SettingClicked)};
};

}  // namespace Pomelix
