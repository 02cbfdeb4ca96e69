/*
 * Turns by the same step on each Update, so the visible speed rises with the frame rate.
 */
#include "gameplay/RotateComponent.h"

#include "engine/core/SceneObject.h"

namespace Pomelix {

void RotateComponent::Update() { transform().Rotate({0, -1, 0}, rotateSpeed, engine::Space::Self); }

}  // namespace Pomelix
