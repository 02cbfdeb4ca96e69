/*
 * Works out a rectangle's world center, angle and half size once in Place, and uses that result
 * both for the bounds query and for the Bullet box, so the two agree.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/core/Transform.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ShapeSlot.h"

namespace engine {
namespace {

struct Placement {
  glm::vec2 center;  // world xy
  float angle;       // radians about z
  glm::vec2 half;    // world half width and height
};

Placement Place(const Transform& t, const glm::vec2& offset, const glm::vec2& size) {
  const glm::vec3 c = t.TransformPoint(glm::vec3(offset, 0.0f));
  const glm::vec3 right = t.rotation() * glm::vec3(1, 0, 0);
  const glm::vec3 scale = t.lossyScale();
  return {glm::vec2(c), std::atan2(right.y, right.x), glm::abs(size * glm::vec2(scale)) * 0.5f};
}

}  // namespace

Bounds BoxCollider2D::bounds() const {
  const Transform& t = transform();
  const Placement p = Place(t, offset, size);
  const float c = std::fabs(std::cos(p.angle));
  const float s = std::fabs(std::sin(p.angle));
  // Projects the turned half sides onto the world axes: half (2, 1) at 90 degrees has c = 0 and s
  // = 1, which gives (1, 2) and a box 2 wide and 4 high.
  const glm::vec2 extents(c * p.half.x + s * p.half.y, s * p.half.x + c * p.half.y);
  return Bounds{glm::vec3(p.center, t.position().z), glm::vec3(extents * 2.0f, 0.0f)};
}

void BoxCollider2D::SyncShape(detail::ShapeSlot& slot) {
  const Placement p = Place(transform(), offset, size);
  const glm::vec3 half(p.half, 0.5f);
  // The box is rebuilt only when its half extents change; moving or turning needs just the new
  // pose below.
  if (!slot.shape || half != slot.builtExtents) {
    auto box = std::make_unique<btBoxShape>(detail::ToBt(half));
    box->setMargin(0);
    slot.shape = std::move(box);
    slot.builtExtents = half;
    slot.supportCost = 1;
  }
  slot.pose = btTransform(btQuaternion(btVector3(0, 0, 1), p.angle), btVector3(p.center.x, p.center.y, 0));
}

}  // namespace engine
