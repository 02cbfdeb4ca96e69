/*
 * Accumulates frames and unscaled frame time until a window is full, then writes the rounded rate
 * through the localized format and starts counting again.
 */
#include "gameplay/FpsLabel.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/i18n/Localization.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"

bool FpsLabel::IsShown() { return engine::Prefs::GetInt(kKey, 0) == 1; }

void FpsLabel::SetShown(bool shown) { engine::Prefs::SetInt(kKey, shown ? 1 : 0); }

int FpsLabel::Rate(int frames, double seconds) {
  // The guard keeps a zero time from dividing; 31 frames in 0.51 s give 60.78, so 61.
  return seconds > 0 ? static_cast<int>(std::lround(frames / seconds)) : 0;
}

void FpsLabel::OnEnable() {
  frames_ = 0;
  seconds_ = 0;
  // Until the first window is measured the label shows nothing rather than a made-up rate.
  if (engine::Text* t = lblFps.get()) t->text = "";
}

void FpsLabel::Update() {
  ++frames_;
  seconds_ += engine::Time::unscaledDeltaTime();
  if (seconds_ < kWindow) return;
  if (engine::Text* t = lblFps.get()) {
    t->text = engine::Localization::Format(engine::Localization::Translate("fps_label"), Rate(frames_, seconds_));
  }
  // Both restart together, even with no label set, so a rate covers only its own window.
  frames_ = 0;
  seconds_ = 0;
}
