#pragma once
// [SECTION] DiamondsComponent: shows the player's diamond total and counts it to every new value.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"

namespace engine {
class Text;
}
struct TTEvent;

/// Put on a screen that shows the total; lblDiamond gets a NumberAnimation when first active.
class DiamondsComponent : public engine::Component {
 public:
  engine::Ref<engine::Text> lblDiamond;  // the label that shows the total

  /// Adds the label's count, shows the running title's total, listens to "UpdateDiamonds"; the
  /// state line's "diamondCounter" shows this label from now on.
  void OnStart() override;
  /// Counts the label from total - delta to total.
  void OnUpdateDiamonds(TTEvent& e);
  void OnDestroy() override;

  static constexpr auto Fields = std::tuple{engine::Field("lblDiamond", &DiamondsComponent::lblDiamond)};
};
