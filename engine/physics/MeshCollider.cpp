#include "engine/physics/MeshCollider.h"

#include <limits>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ShapeSlot.h"

namespace engine {

void MeshCollider::OnCreate() {
  if (!convex) {
    Log::Warn("MeshCollider on " + sceneObject().Path() + ": only convex mesh colliders are supported; using the convex hull");
    convex = true;
  }
}

void MeshCollider::SetHullPoints(std::span<const glm::vec3> points) {
  hull_.clear();
  if (!points.empty()) {
    // glm::vec3 is three packed floats, the layout the hull computer reads.
    static_assert(sizeof(glm::vec3) == 3 * sizeof(float));
    btConvexHullComputer computer;
    computer.compute(&points[0].x, static_cast<int>(sizeof(glm::vec3)), static_cast<int>(points.size()), 0, 0);
    hull_.reserve(static_cast<size_t>(computer.vertices.size()));
    for (int i = 0; i < computer.vertices.size(); ++i) hull_.push_back(detail::ToGlm(computer.vertices[i]));
  }
  ++hullVersion_;
  warnedEmpty_ = false;
}

Bounds MeshCollider::bounds() const {
  const Transform& t = transform();
  if (hull_.empty()) return Bounds{t.position(), glm::vec3(0.0f)};
  const glm::mat3 r = glm::mat3_cast(t.rotation());
  const glm::vec3 scale = t.lossyScale();
  const glm::vec3 origin = t.position();
  glm::vec3 lo(std::numeric_limits<float>::max());
  glm::vec3 hi(-std::numeric_limits<float>::max());
  for (const glm::vec3& p : hull_) {
    const glm::vec3 w = origin + r * (p * scale);
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  return Bounds::FromMinMax(lo, hi);
}

void MeshCollider::SyncShape(detail::ShapeSlot& slot) {
  const Transform& t = transform();
  if (hull_.empty()) {
    if (!warnedEmpty_) {
      Log::Warn("MeshCollider on " + sceneObject().Path() + " has no mesh; it collides with nothing");
      warnedEmpty_ = true;
    }
    slot.shape.reset();
    slot.builtVersion = 0;
    return;
  }
  const glm::vec3 scale = t.lossyScale();
  if (!slot.shape || slot.builtVersion != hullVersion_) {
    auto shape = std::make_unique<btConvexHullShape>();
    for (const glm::vec3& p : hull_) shape->addPoint(detail::ToBt(p), false);
    shape->setMargin(0);  // the default margin would count near misses as contacts
    shape->setLocalScaling(detail::ToBt(scale));  // also recomputes the cached local box
    slot.shape = std::move(shape);
    slot.builtVersion = hullVersion_;
    slot.builtScale = scale;
    slot.supportCost = static_cast<float>(hull_.size());
  } else if (scale != slot.builtScale) {
    slot.shape->setLocalScaling(detail::ToBt(scale));
    slot.builtScale = scale;
  }
  slot.pose = detail::ToBt(t.rotation(), t.position());
}

}  // namespace engine
