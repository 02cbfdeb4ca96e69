#pragma once
// [SECTION] LackDiamondsComponent: offers a player short of diamonds a rewarded video for
// diamonds ("Prefabs/LackDiamondsView").

#include <functional>
#include <string>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class Text;
}

/// Shows "+" and the diamonds its video really pays (the reward-video gate's amount for a video
/// without a callback; 0 while another title runs, whose gate pays nothing). Shows the bottom
/// banner while open. Closing runs endAction first, then the dialog goes.
class LackDiamondsComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/LackDiamondsView";
  static inline const std::string kRewardName = "lack_diamonds";

  engine::Ref<engine::Text> diamondText;  // the amount offered
  std::function<void()> endAction;

  /// Makes the dialog, InitWith(action), Popup.
  static void CreateAndPop(std::function<void()> action);
  /// Plays "warning", shows the amount, stores the action.
  void InitWith(std::function<void()> action);
  /// Diamonds the "lack_diamonds" video pays while the running title is selected.
  static int OfferedDiamonds();

  // Buttons (each plays "button" first).
  /// Asks for the video without a result callback: a paid video shows and pays the reward; the
  /// panel stays open.
  void OkClicked();
  /// Closes (endAction first).
  void CloseClicked();

  /// endAction (once), then the dialog manager closes the dialog.
  void Close() override;

  /// Shows the bottom banner.
  void OnStart() override;
  /// Removes the bottom banner.
  void OnDestroy() override;

  static constexpr auto Fields = std::tuple{engine::Field("diamondText", &LackDiamondsComponent::diamondText)};
  static constexpr auto Methods = std::tuple{engine::Method("OkClicked", &LackDiamondsComponent::OkClicked),
                                             engine::Method("CloseClicked", &LackDiamondsComponent::CloseClicked)};

 private:
  bool closed_ = false;
};
