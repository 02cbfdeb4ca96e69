/*
 * Gives the end point of a fall as hole position plus fixed offset.
 */
#include "gameplay/HoleComponent.h"

#include "engine/core/SceneObject.h"

namespace Pomelix {

glm::vec3 HoleComponent::GetHoleCenterPos() const { return transform().position() + kFallOffset; }

}  // namespace Pomelix
