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
  if (on == isOn_) return;
  isOn_ = on;
  UpdateGraphic();
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnClicked() { SetIsOn(!isOn_); }

}  // namespace engine
