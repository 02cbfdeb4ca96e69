/*
 * Combines group settings by walking from an object up to its root: alphas multiply, so 0.5 inside
 * 0.5 gives 0.25, and a single non-interactable group blocks input. Disabled groups are skipped.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"

namespace engine {

float CanvasGroup::AlphaAt(const SceneObject& o) {
  float a = 1;
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    for (CanvasGroup* g : t->sceneObject().GetComponents<CanvasGroup>()) {
      if (g->enabled()) a *= g->alpha;
    }
  }
  return a;
}

bool CanvasGroup::InteractableAt(const SceneObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    for (CanvasGroup* g : t->sceneObject().GetComponents<CanvasGroup>()) {
      if (g->enabled() && !g->interactable) return false;
    }
  }
  return true;
}

}  // namespace engine
