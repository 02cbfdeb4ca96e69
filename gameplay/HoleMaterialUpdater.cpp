/*
 * Removes the object's MeshRenderer on start and does nothing when there is none.
 */
#include "gameplay/HoleMaterialUpdater.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace Pomelixes {

void HoleMaterialUpdater::OnStart() {
  if (auto* renderer = sceneObject().GetComponent<engine::MeshRenderer>()) engine::Destroy(renderer);
}

}  // namespace Pomelixes
