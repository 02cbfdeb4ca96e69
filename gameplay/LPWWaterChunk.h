#pragma once
// [SECTION] LPWWaterChunk: a marker on water decoration pieces; no behaviour.

#include "engine/core/Component.h"

namespace Pomelix {

/// Marks a water chunk of the decoration; no fields, no behaviour.
class LPWWaterChunk : public engine::Component {};

}  // namespace Pomelix
