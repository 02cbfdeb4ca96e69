/*
 * Looks the trails up again each frame, so ones added later get the width too. A widthPerScale of
 * 0.5 at world scale 2 gives width 1.
 */
#include "gameplay/TrailWidthFromScale.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/TrailRenderer.h"

namespace Pomelix {

void TrailWidthFromScale::LateUpdate() {
  std::vector<engine::TrailRenderer*> trails;
  sceneObject().GetComponentsInChildren(trails);
  const float width = widthPerScale * transform().lossyScale().x;
  for (engine::TrailRenderer* t : trails) t->widthMultiplier = width;
}

}  // namespace Pomelix
