/*
 * Turns a control's press state into a tint on its target graphic and a scale factor on the
 * object. Pointer events change the flags and refresh the look at once, while LateUpdate refreshes
 * it again to catch changes that arrive without an event, such as interactable being switched off.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && IsAlive() && CanvasGroup::InteractableAt(sceneObject()); }

void Selectable::OnCreate() {
  // A graphic assigned beforehand is kept.
  if (!targetGraphic) targetGraphic = sceneObject().GetComponent<Graphic>();
  UpdateVisual();
}

void Selectable::UpdateVisual() {
  const bool usable = IsInteractable();
  const bool down = usable && isPressed();
  const bool tint = transition == Transition::ColorTint || transition == Transition::ColorTintAndScale;
  const bool scale = transition == Transition::Scale || transition == Transition::ColorTintAndScale;
  if (Graphic* g = targetGraphic.get()) {
    g->SetStateTint(!tint ? Color::White() : !usable ? disabledColor : down ? pressedColor : normalColor);
  }
  // The factor is multiplied in and divided out, so an animation of the scale is not overwritten.
  const float want = scale && down ? std::max(0.01f, pressedScale) : 1.0f;
  // With pressedScale 0.9, a press multiplies the scale by 0.9 and the release by 1 / 0.9. The
  // 0.01 floor keeps that division valid.
  if (want != appliedScale_) {
    transform().SetLocalScale(transform().localScale() * (want / appliedScale_));
    appliedScale_ = want;
  }
}

void Selectable::OnPointerDown(const PointerEvent&) {
  pressed_ = true;
  over_ = true;
  UpdateVisual();
}

void Selectable::OnPointerEnter(const PointerEvent&) {
  over_ = true;
  UpdateVisual();
}

void Selectable::OnPointerExit(const PointerEvent&) {
  over_ = false;
  UpdateVisual();
}

void Selectable::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
  UpdateVisual();
}

void Selectable::OnPointerClick(const PointerEvent&) {
  // Checked again here because the control may have been disabled since the press began.
  if (IsInteractable()) OnClicked();
}

void Selectable::OnDisable() {
  pressed_ = false;
  over_ = false;
  UpdateVisual();
}

void Selectable::LateUpdate() { UpdateVisual(); }

}  // namespace engine
