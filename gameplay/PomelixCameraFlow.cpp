/*
 * Follows a target along z only and holds x and y as StartFlow recorded them.
 */
#include "gameplay/PomelixCameraFlow.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Pomelix {

void PomelixCameraFlow::StartFlow() {
  engine::SceneObject* t = target.get();
  if (!t) {
    engine::Log::Warn(sceneObject().Path() + ": PomelixCameraFlow.StartFlow without a target");
    return;
  }
  startPosition = transform().position();
  offset = t->transform().position() - transform().position();
  flowed = true;
}

void PomelixCameraFlow::LateUpdate() {
  if (!flowed) return;
  if (engine::SceneObject* t = target.get()) {
    // With the camera at z -6 and the target at 0, offset.z is 6, so a target at 10 puts the
    // camera at 4.
    transform().SetPosition({startPosition.x, startPosition.y, t->transform().position().z - offset.z});
  }
}

}  // namespace Pomelix
