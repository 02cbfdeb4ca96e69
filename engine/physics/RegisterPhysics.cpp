/*
 * Ties each physics component type to the string it is registered under. The component headers are
 * included because the template calls name the concrete types; a further component needs its own
 * line here.
 */
#include "engine/physics/RegisterPhysics.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Mesh.h"
#include "engine/templates/Register.h"

namespace engine {

void RegisterPhysicsComponents() {
  RegisterComponent<BoxCollider>("BoxCollider");
  RegisterComponent<MeshCollider>("MeshCollider");
  RegisterComponent<Rigidbody>("Rigidbody");
  RegisterComponent<BoxCollider2D>("BoxCollider2D");
  RegisterComponent<Rigidbody2D>("Rigidbody2D");
}

}  // namespace engine
