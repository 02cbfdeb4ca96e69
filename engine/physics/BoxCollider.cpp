#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/core/Transform.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ShapeSlot.h"

namespace engine {
namespace {

glm::vec3 HalfExtents(const glm::vec3& size, const glm::vec3& scale) { return glm::abs(size * scale) * 0.5f; }

}  // namespace

Bounds BoxCollider::bounds() const {
  const Transform& t = transform();
  const glm::mat3 r = glm::mat3_cast(t.rotation());
  const glm::vec3 half = HalfExtents(size, t.lossyScale());
  // Each world axis gets the extents of the rotated axes projected onto it.
  const glm::vec3 extents = glm::abs(r[0]) * half.x + glm::abs(r[1]) * half.y + glm::abs(r[2]) * half.z;
  return Bounds{t.TransformPoint(center), extents * 2.0f};
}

void BoxCollider::SyncShape(detail::ShapeSlot& slot) {
  const Transform& t = transform();
  const glm::vec3 half = HalfExtents(size, t.lossyScale());
  if (!slot.shape || half != slot.builtExtents) {
    auto box = std::make_unique<btBoxShape>(detail::ToBt(half));
    box->setMargin(0);  // the default margin rounds the corners off and lets near misses touch
    slot.shape = std::move(box);
    slot.builtExtents = half;
    slot.supportCost = 1;
  }
  slot.pose = detail::ToBt(t.rotation(), t.TransformPoint(center));
}

}  // namespace engine
