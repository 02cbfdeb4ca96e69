#pragma once
// [SECTION] Registration of the physics components for templates.

namespace engine {

/// Registers BoxCollider, MeshCollider, Rigidbody, BoxCollider2D and Rigidbody2D by name.
void RegisterPhysicsComponents();

}  // namespace engine
