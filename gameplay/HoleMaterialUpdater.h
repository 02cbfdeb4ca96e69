#pragma once
// [SECTION] HoleMaterialUpdater: keeps a hole object's own mesh from being drawn.

#include "engine/core/Component.h"

namespace Pomelixes {

/// When first activated, destroys the object's MeshRenderer: the ground draws the hole instead.
class HoleMaterialUpdater : public engine::Component {
 public:
  void OnStart() override;
};

}  // namespace Pomelixes
