#pragma once
// [SECTION] BottomObstacle: the group of an obstacle that cuts the body from below.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// Obstacles sharing a positive group cut the body from below once per level; 0 or less: always.
class BottomObstacle : public engine::Component {
 public:
  int group = 0;

  static constexpr auto Fields = std::tuple{engine::Field("group", &BottomObstacle::group)};
};

}  // namespace Pomelix
