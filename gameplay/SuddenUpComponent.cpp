/*
 * Hides the object below the ground at start, then raises it once when the current player comes
 * near in z. OnStart has to run first, because Update tweens to the toY it works out.
 */
#include "gameplay/SuddenUpComponent.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/Tween.h"
#include "flow/GameMan.h"

namespace Pomelix {

void SuddenUpComponent::OnStart() {
  float h = 0;
  if (const auto* box = sceneObject().GetComponent<engine::BoxCollider>()) {
    // Box height 2 at scale 1.5 gives h = 1.5: the object starts at y = -1.6 and rises to 1.5.
    h = box->size.y * transform().localScale().y * 0.5f;
  } else {
    engine::Log::Warn(sceneObject().Path() + ": SuddenUpComponent without a BoxCollider; height 0 used");
  }
  toY = sceneObject().tag == "BottomObstacle" ? 0.2f : h;
  const glm::vec3 p = transform().position();
  transform().SetPosition({p.x, -0.1f - h, p.z});
}

void SuddenUpComponent::Update() {
  if (uped || !GameMan::HasInstance()) return;
  const engine::SceneObject* player = GameMan::Instance()->GetCurrentPlayer();
  if (!player) return;
  if (std::abs(transform().position().z - player->transform().position().z) < distance) {
    // Set before the tween starts, so later frames do not start it again.
    uped = true;
    engine::tween::MoveYTo(transform(), toY, 0.2f);
  }
}

}  // namespace Pomelix
