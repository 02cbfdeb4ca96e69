#pragma once
// [SECTION] TitleButton: enters one title from the title-selection scene.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"
#include "shell/AppName.h"
#include "shell/AppNameEnumInfo.h"

/// Selects appName and loads the title-switch loading screen.
class TitleButton : public engine::Component {
 public:
  AppName appName = AppName::Pomelix;

  /// Button handler bound in a scene.
  void OnClicked();

  static constexpr auto Fields = std::tuple{engine::Field("appName", &TitleButton::appName)};
  static constexpr auto Methods = std::tuple{engine::Method("OnClicked", &TitleButton::OnClicked)};
};
