#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <limits>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ShapeSlot.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace engine {

void MeshCollider::OnCreate() {
  if (!convex) {
    Log::Warn("MeshCollider on " + sceneObject().Path() + ": only convex mesh colliders are supported; using the convex hull");
    convex = true;
  }
  if (!sharedMesh) {
    if (auto* filter = sceneObject().GetComponent<MeshFilter>()) sharedMesh = filter->mesh;
  }
}

void MeshCollider::Rebuild(std::span<const glm::vec3> points) const {
  // A point cloud has the same support mapping as its convex hull, so GJK needs no hull
  // faces; computing the true hull would cost about 0.5 ms for 500 points at every mesh edit
  // (each cut). Only the repeated positions of split vertices (uv seams) are dropped.
  hull_.assign(points.begin(), points.end());
  std::sort(hull_.begin(), hull_.end(), [](const glm::vec3& a, const glm::vec3& b) {
    return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
  });
  hull_.erase(std::unique(hull_.begin(), hull_.end()), hull_.end());
  ++hullVersion_;
  warnedEmpty_ = false;
}

void MeshCollider::RefreshFromMesh() const {
  if (sharedMesh == builtFrom_ && (!sharedMesh || sharedMesh->version() == builtFromVersion_)) return;
  if (sharedMesh) {
    Rebuild(sharedMesh->data().positions);
    builtFromVersion_ = sharedMesh->version();
  } else {
    Rebuild({});  // the mesh was taken away
  }
  builtFrom_ = sharedMesh;
}

void MeshCollider::SetHullPoints(std::span<const glm::vec3> points) {
  sharedMesh.reset();
  builtFrom_.reset();
  Rebuild(points);
}

const std::vector<glm::vec3>& MeshCollider::hullPoints() const {
  RefreshFromMesh();
  return hull_;
}

Bounds MeshCollider::bounds() const {
  const Transform& t = transform();
  RefreshFromMesh();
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
  RefreshFromMesh();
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
