#pragma once
// [SECTION] StoneComponent: a stone that removes the bullets hitting it (2D contacts).

#include <string_view>

#include "engine/core/Component.h"

namespace Pomelix {

/// On a 2D collision with an object tagged "Bullet", destroys that object.
class StoneComponent : public engine::Component {
 public:
  /// The tag whose 2D collisions it handles (for the level kit).
  static constexpr std::string_view CollisionTags2D[] = {"Bullet"};

  void OnCollisionEnter2D(engine::Collider2D& other) override;
};

}  // namespace Pomelix
