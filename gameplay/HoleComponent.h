#pragma once
// [SECTION] HoleComponent: marks a hole of the level; the point the body falls to.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace Pomelix {

/// Marker on a direct child of the level root; the ground draws the hole from its position.
class HoleComponent : public engine::Component {
 public:
  static constexpr glm::vec3 kFallOffset{0, -5, 1.5f};  // below and beyond the hole

  /// The hole's world position + (0, -5, 1.5): where a body that meets it ends its fall.
  glm::vec3 GetHoleCenterPos() const;
};

}  // namespace Pomelix
