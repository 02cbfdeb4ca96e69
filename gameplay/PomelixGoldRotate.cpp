/*
 * Spins a diamond every frame and, while GameMan's magnet state is on, tweens it towards the body
 * centre held by the current game view.
 */
#include "gameplay/PomelixGoldRotate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "flow/GameMan.h"
#include "gameplay/PomelixGameView.h"

namespace Pomelix {

void PomelixGoldRotate::Update() {
  GameMan* man = GameMan::HasInstance() ? GameMan::Instance() : nullptr;
  const PomelixGameView* view = PomelixGameView::Current();
  if (man && man->magnetState && view) {
    const glm::vec3 center = view->playerCenter;
    const glm::vec3 p = transform().position();
    if (!collected && std::abs(p.z - center.z) < distance) {
      collected = true;
      count = 8;
    }
    if (collected) {
      // Dividing the remaining gap by a falling count gives even steps towards a still body: of 8
      // units, 8/8 moves 1, then 7/7 moves 1 again.
      const int divisor = std::max(count, 1);
      engine::tween::MoveTo(transform(), p + (center - p) / float(divisor), 0.016f);
      count = std::max(count - 1, 1);
    }
  }
  transform().Rotate(RotateSpeed * engine::Time::deltaTime(), engine::Space::Self);
}

}  // namespace Pomelix
