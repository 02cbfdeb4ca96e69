/*
 * Removes the bullet's whole object on contact; the stone stays as it is and other tags are
 * ignored.
 */
#include "gameplay/StoneComponent.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"

namespace Pomelix {

void StoneComponent::OnCollisionEnter2D(engine::Collider2D& other) {
  if (other.sceneObject().tag == "Bullet") engine::Destroy(&other.sceneObject());
}

}  // namespace Pomelix
