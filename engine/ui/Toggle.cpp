/*
 * Keeps a toggle's graphic enabled exactly as its value says and reports value changes.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::OnCreate() {
  Selectable::OnCreate();
  UpdateGraphic();
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on, bool notify) {
  const bool changed = on != isOn_;
  isOn_ = on;
  // Runs even for an unchanged value, and before the listeners, so they see the graphic already
  // updated.
  UpdateGraphic();
  if (!changed) return;
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  UpdateGraphic();  // a graphic assigned in code after creation
}

void Toggle::OnClicked() { SetIsOn(!isOn_); }

}  // namespace engine
