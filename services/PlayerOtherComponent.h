#pragma once
// [SECTION] PlayerOtherComponent: the play-another-title button.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"
#include "shell/AppName.h"
#include "shell/AppNameEnumInfo.h"

/// Switches to one of the least-played promoted titles other than excludeAppName.
class PlayerOtherComponent : public engine::Component {
 public:
  AppName excludeAppName = AppName::None;  // the title being left; set on the template

  /// Button handler: plays "button", logs "ZPlayOther", selects the picked title and loads the
  /// title-switch loading screen.
  void PlayOtherClicked();

  static constexpr auto Fields = std::tuple{engine::Field("excludeAppName", &PlayerOtherComponent::excludeAppName)};
  static constexpr auto Methods =
      std::tuple{engine::Method("PlayOtherClicked", &PlayerOtherComponent::PlayOtherClicked)};
};
