#pragma once
// ShapeSlot: a collider's Bullet shape and world pose, as the contact world holds them.

#include <cstdint>
#include <memory>

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <LinearMath/btTransform.h>
#include <glm/vec3.hpp>

namespace engine::detail {

/// Filled by a collider at each step (Collider::SyncShape). The contact world owns it, so the
/// shape never outlives its broadphase entry; a fresh slot (after re-enabling) starts empty.
struct ShapeSlot {
  std::unique_ptr<btConvexShape> shape;            // null while the collider has no geometry
  btTransform pose = btTransform::getIdentity();   // shape frame in world space
  float supportCost = 1;                           // relative cost of one support query (hull points)
  // What the shape was built from; colliders compare and rebuild when it differs.
  glm::vec3 builtExtents{-1.0f};                   // box half extents, world units
  glm::vec3 builtScale{0.0f};                      // local scaling applied to a hull
  uint64_t builtVersion = 0;                       // hull source version
};

}  // namespace engine::detail
