#pragma once
// [SECTION] PomelixGetSkinComponent: the skin-unlock dialog ("Prefabs/SkinUnlock") that offers
// the skin the result screen's bar has filled towards, for a rewarded video.

#include <functional>
#include <string>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class Image;
}

namespace Pomelix {

/// Shows the waiting skin (waitSkinId); its video grants it for good. closeAction runs after it closed.
class PomelixGetSkinComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/SkinUnlock";

  engine::Ref<engine::Image> skin;   // the offered skin's picture
  std::function<void()> closeAction;

  /// Makes the dialog, Init, Popup.
  static void CreateAndPop(std::function<void()> closeAction);
  /// Stores the action and shows the waiting skin.
  void Init(std::function<void()> action);
  /// Video "watch_get_skins": the skin is owned and worn, the bar cleared, "+1" shown, then closed.
  void WatchAdsClicked();
  /// Closes without the skin.
  void CloseClicked();
  /// Closes through the dialog manager, then closeAction.
  void Close() override;

  static constexpr auto Fields = std::tuple{engine::Field("skin", &PomelixGetSkinComponent::skin)};
  static constexpr auto Methods = std::tuple{engine::Method("WatchAdsClicked", &PomelixGetSkinComponent::WatchAdsClicked),
                                             engine::Method("CloseClicked", &PomelixGetSkinComponent::CloseClicked)};

 private:
  bool closed_ = false;
  bool granted_ = false;  // the video paid out; a second result must not grant again
};

}  // namespace Pomelix
