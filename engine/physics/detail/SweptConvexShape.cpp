/*
 * Answers support and bounding-box queries for the hull of two placed copies of a child shape by
 * asking the child at each pose and combining the answers, so no hull geometry is built.
 */
#include "engine/physics/detail/SweptConvexShape.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

namespace engine::detail {

SweptConvexShape::SweptConvexShape(const btConvexShape& child, const btTransform& from, const btTransform& to)
    : child_(child), from_(from), to_(to) {
  m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
  setMargin(0);
}

btVector3 SweptConvexShape::localGetSupportingVertexWithoutMargin(const btVector3& dir) const {
  // Multiplying dir by the basis from the left applies its transpose, which turns dir into the
  // child's frame; from_ then carries the point back.
  const btVector3 a = from_ * child_.localGetSupportVertexWithoutMarginNonVirtual(dir * from_.getBasis());
  const btVector3 b = to_ * child_.localGetSupportVertexWithoutMarginNonVirtual(dir * to_.getBasis());
  return a.dot(dir) >= b.dot(dir) ? a : b;
}

void SweptConvexShape::batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* dirs, btVector3* out,
                                                                         int count) const {
  for (int i = 0; i < count; ++i) out[i] = localGetSupportingVertexWithoutMargin(dirs[i]);
}

void SweptConvexShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
  btVector3 min0, max0, min1, max1;
  // The child's poses are applied first and t after them, so the union of both boxes bounds the
  // hull under t.
  child_.getAabb(t * from_, min0, max0);
  child_.getAabb(t * to_, min1, max1);
  min0.setMin(min1);
  max0.setMax(max1);
  aabbMin = min0;
  aabbMax = max0;
}

void SweptConvexShape::calculateLocalInertia(btScalar /*mass*/, btVector3& inertia) const {
  inertia.setValue(0, 0, 0);  // never simulated as a body
}

}  // namespace engine::detail
