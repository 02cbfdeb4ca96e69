#pragma once
// [SECTION] FailComponent: the level-failed dialog ("Prefabs/FailView"): restart or go home.

#include <functional>
#include <string>
#include <tuple>

#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

/// Shows the bottom banner while open. Home loads the title's menu scene.
class FailComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/FailView";
  static inline const std::string kMenuScene = "MenuScene";  // after the title's scene prefix

  std::function<void()> reviveCallback;  // the restart action

  /// Makes the dialog, Init(action), Popup.
  static void CreateAndPop(std::function<void()> reviveCallback);
  /// Stores the restart action.
  void Init(std::function<void()> callback) { reviveCallback = std::move(callback); }

  // Buttons (each plays "button" first).
  /// Closes, then runs the restart action.
  void RestartClicked();
  /// Closes, then loads AppConstant::ScenePrefix + "MenuScene".
  void HomeClicked();

  /// Shows the bottom banner.
  void OnStart() override;
  /// Removes the bottom banner.
  void OnDestroy() override;

  static constexpr auto Methods = std::tuple{engine::Method("RestartClicked", &FailComponent::RestartClicked),
                                             engine::Method("HomeClicked", &FailComponent::HomeClicked)};
};
