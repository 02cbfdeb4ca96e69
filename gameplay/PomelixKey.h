#pragma once
// [SECTION] PomelixKey: marks the level's key for the level component.

#include "engine/core/Component.h"

namespace Pomelix {

/// Marker on a direct child of the level root; FruitLevelComponent decides whether it shows.
class PomelixKey : public engine::Component {};

}  // namespace Pomelix
