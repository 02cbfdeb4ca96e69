#pragma once
// [SECTION] HelpComponent: the animated steering guide ("Prefabs/HelpView"): a figure that turns
// left, then right, every 3 seconds, with the matching hints.

#include <string>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "engine/tween/Tween.h"
#include "screens/DialogComponent.h"

namespace engine {
class SceneObject;
class Text;
class TrailRenderer;
}  // namespace engine

/// The first page is "left_help" with a positive (counter-clockwise) turn; the guide flips
/// every kFlipSeconds until the dialog goes.
class HelpComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/HelpView";
  static constexpr float kFlipSeconds = 3;
  static constexpr float kTurnSpeed = 200;  // degrees per second of the figure
  static constexpr float kWideRatio = 1.7777777777777777f;  // 16:9, the trails' reference shape

  engine::Ref<engine::SceneObject> ndControl;   // the steering figure that turns
  engine::Ref<engine::SceneObject> ndLeftUp;
  engine::Ref<engine::SceneObject> ndLeftDown;
  engine::Ref<engine::SceneObject> ndRightUp;
  engine::Ref<engine::SceneObject> ndRightDown;
  engine::Ref<engine::Text> lblTips;
  engine::Ref<engine::TrailRenderer> redTail;   // optional trail renderers of the figure
  engine::Ref<engine::TrailRenderer> blueTail;
  bool leftRotation = false;
  engine::SequenceHandle sequence;              // the running flip

  /// Makes the dialog and pops it up.
  static void CreateAndPop();
  /// Flips the direction, shows its hints and caption, and schedules the next flip.
  void ShowGuide();

  /// Closes ("button" first).
  void CloseClicked();

  /// Narrows the trails on a notched (tall) screen, then shows the first page.
  void OnStart() override;
  /// Turns the figure.
  void Update() override;
  /// Stops the flip.
  void OnDestroy() override;

  static constexpr auto Fields = std::tuple{
      engine::Field("ndControl", &HelpComponent::ndControl), engine::Field("ndLeftUp", &HelpComponent::ndLeftUp),
      engine::Field("ndLeftDown", &HelpComponent::ndLeftDown), engine::Field("ndRightUp", &HelpComponent::ndRightUp),
      engine::Field("ndRightDown", &HelpComponent::ndRightDown), engine::Field("lblTips", &HelpComponent::lblTips),
      engine::Field("redTail", &HelpComponent::redTail), engine::Field("blueTail", &HelpComponent::blueTail)};
  static constexpr auto Methods = std::tuple{engine::Method("CloseClicked", &HelpComponent::CloseClicked)};
};
