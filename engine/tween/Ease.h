#pragma once
// [SECTION] Ease: easing curves over t in [0, 1].

namespace engine {

/// Standard easing functions; OutQuad is the default of every tween.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InQuart, OutQuart, InOutSine, OutBack, OutElastic };

/// Eased progress for t in [0, 1] (t outside is clamped); OutElastic and OutBack overshoot 1.
float Evaluate(Ease ease, float t);

}  // namespace engine
