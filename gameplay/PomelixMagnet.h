#pragma once
// [SECTION] PomelixMagnet: marks the level's magnet for the level component.

#include "engine/core/Component.h"

namespace Pomelix {

/// Marker on a direct child of the level root; FruitLevelComponent decides whether it shows.
class PomelixMagnet : public engine::Component {};

}  // namespace Pomelix
