/*
 * Follows the target in x and z at the distance held when StartFlow ran, while y stays at its
 * starting height. Until StartFlow has found a target, LateUpdate does nothing.
 */
#include "gameplay/TrailFlow.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Pomelix {

void TrailFlow::StartFlow() {
  engine::SceneObject* t = target.get();
  if (!t) {
    engine::Log::Warn(sceneObject().Path() + ": TrailFlow.StartFlow without a target");
    return;
  }
  startPosition = transform().position();
  // Trail at x 1 and target at x 4 give 3; with the target at 10 the trail sits at 7.
  offset = t->transform().position() - transform().position();
  flowed = true;
}

void TrailFlow::LateUpdate() {
  if (!flowed) return;
  if (engine::SceneObject* t = target.get()) {
    const glm::vec3 p = t->transform().position();
    transform().SetPosition({p.x - offset.x, startPosition.y, p.z - offset.z});
  }
}

}  // namespace Pomelix
