#pragma once
// [SECTION] NativeAdsComponent: keeps the native ad hidden while any dialog is open.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"
#include "shell/TTEvent.h"

/// Shows the native ad "ads" when first active and whenever the last open dialog closes;
/// removes it when a dialog pops up and when this component goes away.
class NativeAdsComponent : public engine::Component {
 public:
  int offsetY = 0;     // vertical offset of the native ad, set on the template
  int popedCount = 0;  // dialogs opened minus closed since this became active

  /// Listens to the dialog events and shows the native ad.
  void OnStart() override;
  /// Stops listening and removes the native ad.
  void OnDestroy() override;
  /// "DialogPoped": one more open dialog; the ad goes.
  void DialogPoped(TTEvent& e);
  /// "DialogClosed": one fewer; the ad comes back when none is left.
  void DialogClosed(TTEvent& e);

  static constexpr auto Fields = std::tuple{engine::Field("offsetY", &NativeAdsComponent::offsetY)};
};
