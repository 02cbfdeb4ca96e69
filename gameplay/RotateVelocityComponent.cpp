/*
 * Turns by a fixed step on each Update; the squared length test skips a zero axis, which gives no
 * direction.
 */
#include "gameplay/RotateVelocityComponent.h"

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"

namespace Pomelix {

void RotateVelocityComponent::Update() {
  if (glm::dot(rotateAxis, rotateAxis) <= 0) return;
  transform().Rotate(rotateAxis, rotateSpeed, engine::Space::Self);
}

}  // namespace Pomelix
