#pragma once
// Overlap tests between convex shapes, through the GJK/EPA narrowphase of BulletCollision.

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <LinearMath/btTransform.h>

namespace engine::detail {

/// True when the two shapes at these world poses touch or overlap (distance <= 0). Margins
/// must be 0. Overlaps shallower than about 0.001 units may read as separated.
bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB);

/// True when `a`, moving from `fromA` to `toA`, touches `b` at `poseB` somewhere on the way
/// (see SweptConvexShape for the limits under rotation).
bool SweptOverlap(const btConvexShape& a, const btTransform& fromA, const btTransform& toA, const btConvexShape& b,
                  const btTransform& poseB);

}  // namespace engine::detail
