/*
 * Follows a target by an offset that StartFlow measures once and LateUpdate subtracts from the
 * target's position while following is on.
 */
#include "gameplay/CameraFlow.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Pomelix {

void CameraFlow::StartFlow() {
  engine::SceneObject* t = target.get();
  if (!t) {
    engine::Log::Warn(sceneObject().Path() + ": CameraFlow.StartFlow without a target");
    return;
  }
  offset = t->transform().position() - transform().position();
  flowed = true;
}

void CameraFlow::LateUpdate() {
  if (!flowed) return;
  // A target that is gone leaves the object where it stands.
  if (engine::SceneObject* t = target.get()) transform().SetPosition(t->transform().position() - offset);
}

}  // namespace Pomelix
