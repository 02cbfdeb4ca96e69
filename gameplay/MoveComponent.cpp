/*
 * Slides a block back and forth; Update takes only the new direction from Step and does the moving
 * with Translate.
 */
#include "gameplay/MoveComponent.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Pomelix {

float MoveComponent::Step(float x, float& speed, float startX, float left, float right, float dt) {
  if (x > startX + right) {
    // Setting the sign instead of flipping it keeps a block that is still outside from reversing
    // in every frame.
    speed = -std::abs(speed);
  } else if (x < startX - left) {
    speed = std::abs(speed);
  }
  return x + speed * dt;
}

void MoveComponent::OnStart() {
  startPositon = transform().position();
}

void MoveComponent::Update() {
  Step(transform().position().x, moveSpeedX, startPositon.x, moveLeftX, moveRightX, engine::Time::deltaTime());
  transform().Translate({moveSpeedX * engine::Time::deltaTime(), 0, 0}, engine::Space::Self);
}

}  // namespace Pomelix
