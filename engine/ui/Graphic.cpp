/*
 * Ties a graphic to its RectTransform, ensured at creation and again on each access, and takes
 * touches over the whole rect.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::rectTransform() const { return RectTransform::Ensure(sceneObject()); }

bool Graphic::Raycast(glm::vec2 screenPoint) const { return rectTransform().ContainsScreenPoint(screenPoint); }

void Graphic::OnCreate() { RectTransform::Ensure(sceneObject()); }

}  // namespace engine
