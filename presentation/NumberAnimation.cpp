/*
 * Counts a number on a text label by adding scaled frame time to a linear ramp. Init finds the
 * label, PlayNumAnim sets up the ramp, and Update writes it until the time is up. Going from 100
 * to 120 in 0.8 s gives a step of 25, so 0.4 s shows 110.
 */
#include "presentation/NumberAnimation.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

void NumberAnimation::Init(const std::string& prefixText, const std::string& suffixText) {
  label = sceneObject().GetComponent<engine::Text>();
  prefix = prefixText;
  suffix = suffixText;
}

void NumberAnimation::PlayNumAnim(int start, int end, std::function<void()> callback) {
  startNum = start;
  endNum = end;
  endCallback = std::move(callback);
  elapsedTime = 0;
  // A template time of 0 or less ends the count at the next frame instead of dividing by it.
  step = time > 0 ? static_cast<float>(end - start) / time : 0.0f;
  animing = true;
}

void NumberAnimation::Update() {
  if (!animing) return;
  elapsedTime += engine::Time::deltaTime();
  Show(static_cast<int>(std::floor(elapsedTime * step + static_cast<float>(startNum))));
  if (elapsedTime >= time) {
    // The last frame usually overshoots the duration, so the exact end value replaces the computed
    // one.
    Show(endNum);
    animing = false;
    // The callback is moved out and cleared before it runs, so it may start a new count without
    // losing that count's callback.
    std::function<void()> done = std::move(endCallback);
    endCallback = nullptr;
    if (done) done();
  }
}

void NumberAnimation::OnDestroy() { label.reset(); }

// Without a label nothing is written, yet the count still runs out and calls its callback.
void NumberAnimation::Show(int value) {
  if (engine::Text* t = label.get()) t->text = prefix + std::to_string(value) + suffix;
}
