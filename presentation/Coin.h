#pragma once
// [SECTION] Coin: one coin of a coin flight.

#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

/// A coin in flight: its kind, its progress (0 at the source, 1 on arrival) and its object.
class Coin {
 public:
  Coin(int kind, engine::SceneObject* object);

  int type = 0;                                 // index into EffectMan::ResPrefab
  float mMoveTime = 0;                          // progress, 0 .. 1
  engine::Ref<engine::SceneObject> mTransform;  // the coin's object; none once destroyed

  /// True when its object still exists.
  bool Alive() const { return bool(mTransform); }
};
