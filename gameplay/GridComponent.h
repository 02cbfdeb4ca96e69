#pragma once
// [SECTION] GridComponent: a grid cell of the shared level format; no behaviour here.

#include <tuple>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// The grid cell record the shared level format carries; this title reads none of it.
struct GridConfig {
  int id = 0;
};

/// Data only: a cell position and speed bookkeeping that no behaviour of this title uses.
class GridComponent : public engine::Component {
 public:
  GridConfig gridConfig;
  int x = 0;
  int y = 0;
  float lastAdjustSpeedTime = 0;    // seconds
  glm::vec3 cacheVelocity{0.0f};    // units per second

  static constexpr auto Fields =
      std::tuple{engine::Field("x", &GridComponent::x), engine::Field("y", &GridComponent::y),
                 engine::Field("lastAdjustSpeedTime", &GridComponent::lastAdjustSpeedTime),
                 engine::Field("cacheVelocity", &GridComponent::cacheVelocity)};
};

}  // namespace Pomelix
