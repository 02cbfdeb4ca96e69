#pragma once
// [SECTION] PomelixSkinItemComponent: one cell of a skin-store page: picture, lock and the
// selection frame.

#include <functional>
#include <memory>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"

namespace engine {
class Image;
}
struct TTEvent;

namespace Pomelix {

struct SkinConfig;

/// Shows an owned skin (framed when it is worn) or a lock; a tap on an owned skin wears it.
class PomelixSkinItemComponent : public engine::Component {
 public:
  engine::Ref<engine::Image> spSelect;   // selection frame
  engine::Ref<engine::Image> spSkin;     // skin picture
  engine::Ref<engine::Image> spLock;     // lock
  std::shared_ptr<SkinConfig> skinConfig;
  int itemIndex = 0;                     // index within its page

  /// Stores the skin and the index, then refreshes.
  void Init(std::shared_ptr<SkinConfig> skin, int idx);
  /// Picture and lock from ownership; the frame only on the worn skin.
  void Refresh();
  bool IsOwned() const;
  /// Button: wears an owned skin; a locked cell does nothing.
  void SkinClicked();
  void HideSelect();
  /// The cell the random unlock lands on: refreshed, framed, with a short pop.
  void ShowSelectedAnim();
  /// Frames the cell for delayTime seconds, then unframes it and runs callback.
  void ShowSelectAnim(float delayTime, std::function<void()> callback);

  void OnUpdateSkin(TTEvent& e);
  /// Listens to "UpdateSkin".
  void OnStart() override;
  void OnDestroy() override;

  static constexpr auto Fields = std::tuple{engine::Field("spSelect", &PomelixSkinItemComponent::spSelect),
                                            engine::Field("spSkin", &PomelixSkinItemComponent::spSkin),
                                            engine::Field("spLock", &PomelixSkinItemComponent::spLock)};
  static constexpr auto Methods = std::tuple{engine::Method("SkinClicked", &PomelixSkinItemComponent::SkinClicked)};
};

}  // namespace Pomelix
