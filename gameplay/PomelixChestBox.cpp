/*
 * Hides the level's chest box object when it starts.
 */
#include "gameplay/PomelixChestBox.h"

#include "engine/core/SceneObject.h"

namespace Pomelix {

void PomelixChestBox::OnStart() { sceneObject().SetActive(false); }

}  // namespace Pomelix
