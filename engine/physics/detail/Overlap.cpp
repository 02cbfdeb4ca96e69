#include "engine/physics/detail/Overlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/physics/detail/SweptConvexShape.h"

namespace engine::detail {
namespace {

// Below this separation the fast GJK's answer is checked again: its duplicate-vertex stop can
// end a shallow overlap early and call it a small gap.
constexpr btScalar kConfirmBelow = 0.01f;

bool PairDetectorOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                         const btTransform& poseB) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector detector(&a, &b, &simplex, &epa);
  btDiscreteCollisionDetectorInterface::ClosestPointInput input;
  input.m_transformA = poseA;
  input.m_transformB = poseB;
  btPointCollector result;
  detector.getClosestPoints(input, result, nullptr);
  // A pair reported with a positive distance is a near miss, not a contact.
  return result.m_hasResult && result.m_distance <= 0;
}

}  // namespace

bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB) {
  btGjkEpaSolver2::sResults result;
  const btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
  if (btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, guess.fuzzyZero() ? btVector3(1, 0, 0) : guess, result)) {
    return result.distance < kConfirmBelow && PairDetectorOverlap(a, poseA, b, poseB);
  }
  if (result.status == btGjkEpaSolver2::sResults::Penetrating) return true;
  return PairDetectorOverlap(a, poseA, b, poseB);  // GJK gave up (degenerate simplex)
}

bool SweptOverlap(const btConvexShape& a, const btTransform& fromA, const btTransform& toA, const btConvexShape& b,
                  const btTransform& poseB) {
  const SweptConvexShape swept(a, fromA, toA);
  return ConvexOverlap(swept, btTransform::getIdentity(), b, poseB);
}

}  // namespace engine::detail
