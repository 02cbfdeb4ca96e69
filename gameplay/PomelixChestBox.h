#pragma once
// [SECTION] PomelixChestBox: marks the level's chest box; hides its object when first activated.

#include "engine/core/Component.h"

namespace Pomelix {

/// Marker on a direct child of the level root. Its first activation deactivates its object, so
/// an active marker keeps the chest box hidden whatever the level component drew.
class PomelixChestBox : public engine::Component {
 public:
  void OnStart() override;
};

}  // namespace Pomelix
