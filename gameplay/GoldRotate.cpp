/*
 * Spins an object by a rate scaled with frame time, independent of frame rate.
 */
#include "gameplay/GoldRotate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Pomelix {

void GoldRotate::Update() { transform().Rotate(RotateSpeed * engine::Time::deltaTime(), engine::Space::Self); }

}  // namespace Pomelix
