#pragma once
// [SECTION] PomelixMysteryComponent: the mystery reward ("Prefabs/MysteryView"): a video gives a
// random locked skin, or 1000 diamonds when every skin is owned.

#include <functional>
#include <string>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

/// progress is shown in percent on progressImage and lblProgress; endAction runs after it closed.
class PomelixMysteryComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/MysteryView";
  static constexpr int kDiamondsWhenAllOwned = 1000;

  engine::Ref<engine::Image> progressImage;  // filled
  engine::Ref<engine::SceneObject> ndContinue;
  engine::Ref<engine::SceneObject> ndClaim;
  engine::Ref<engine::Text> lblProgress;
  std::function<void()> endAction;
  int totalProgress = 0;                     // percent

  static void CreateAndPop(int progress, std::function<void()> endAction);
  /// Keeps the end action and shows the progress (0..100 %).
  void InitWith(int progress, std::function<void()> action);
  /// Video "claim_mystery", then the reward through the item dialog.
  void ClaimClicked();
  void ContinueClicked();
  void CloseClicked();
  /// Closes through the dialog manager, then endAction.
  void Close() override;

  void OnStart() override;
  void OnDestroy() override;

  static constexpr auto Fields = std::tuple{engine::Field("progressImage", &PomelixMysteryComponent::progressImage),
                                            engine::Field("ndContinue", &PomelixMysteryComponent::ndContinue),
                                            engine::Field("ndClaim", &PomelixMysteryComponent::ndClaim),
                                            engine::Field("lblProgress", &PomelixMysteryComponent::lblProgress)};
  static constexpr auto Methods = std::tuple{engine::Method("ClaimClicked", &PomelixMysteryComponent::ClaimClicked),
                                             engine::Method("ContinueClicked", &PomelixMysteryComponent::ContinueClicked),
                                             engine::Method("CloseClicked", &PomelixMysteryComponent::CloseClicked)};

 private:
  bool closed_ = false;
  bool granted_ = false;
};
