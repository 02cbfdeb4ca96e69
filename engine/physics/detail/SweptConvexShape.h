#pragma once
// SweptConvexShape: the convex hull of one convex shape at two poses (the space it sweeps
// while moving between them), for overlap tests that must not miss thin obstacles.

#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>
#include <LinearMath/btTransform.h>

namespace engine::detail {

/// Convex hull of `child` placed at `from` and at `to`, in world space (use it with an identity
/// transform). Exact for a pure translation; with a change of rotation it leaves out the slight
/// bulge of the rotated poses in between. Margin 0. Does not own the child.
class SweptConvexShape final : public btConvexInternalShape {
 public:
  /// child must outlive this shape; from and to are world poses of the child.
  SweptConvexShape(const btConvexShape& child, const btTransform& from, const btTransform& to);

  /// Support point of the two placed copies, whichever reaches further along dir.

  btVector3 localGetSupportingVertexWithoutMargin(const btVector3& dir) const override;
  void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* dirs, btVector3* out,
                                                         int count) const override;
  void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
  void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
  const char* getName() const override { return "SweptConvex"; }

 private:
  const btConvexShape& child_;
  btTransform from_;
  btTransform to_;
};

}  // namespace engine::detail
