/*
 * Scales the turn by frame time, so the spin keeps its speed at any frame rate.
 */
#include "gameplay/PomelixItemRotate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Pomelix {

void PomelixItemRotate::Update() { transform().Rotate(RotateSpeed * engine::Time::deltaTime(), engine::Space::Self); }

}  // namespace Pomelix
