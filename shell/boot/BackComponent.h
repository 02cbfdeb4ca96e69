#pragma once
// [SECTION] BackComponent: back to the title selection.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

/// A back button: plays "button", restores the time scale and loads "SelectScene".
class BackComponent : public engine::Component {
 public:
  /// Button handler bound in a scene.
  void OnBackClicked();

  static constexpr auto Methods = std::tuple{engine::Method("OnBackClicked", &BackComponent::OnBackClicked)};
};
