/*
 * Stores the coin's kind and its object; progress starts at 0 through the member default.
 */
#include "presentation/Coin.h"

#include "engine/core/SceneObject.h"

Coin::Coin(int kind, engine::SceneObject* object) : type(kind), mTransform(object) {}
