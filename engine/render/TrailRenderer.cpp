/*
 * Keeps a time-stamped queue of an object's past positions and turns it into ribbon geometry.
 * LateUpdate calls Sample, which expires old points and records the new position; positionCount,
 * bounds and BuildGeometry then read the points that Sample left.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/detail/Ribbon.h"
#include "engine/render/detail/RenderList.h"

namespace engine {

void TrailRenderer::OnEnable() { detail::RenderList<TrailRenderer>::Add(this); }
void TrailRenderer::OnDisable() { detail::RenderList<TrailRenderer>::Remove(this); }
void TrailRenderer::LateUpdate() { Sample(); }

void TrailRenderer::Clear() {
  points_.clear();
  hasHead_ = false;
}

void TrailRenderer::Sample() {
  now_ = Time::time();
  while (!points_.empty() && (time <= 0 || now_ - points_.front().birth >= time)) points_.pop_front();
  hasHead_ = false;
  if (!emitting || time <= 0) return;
  head_ = transform().position();
  const float minDist = std::max(minVertexDistance, 0.0f);
  // The 1e-5 floor stops a resting object from stacking coincident points when minVertexDistance
  // is 0 or negative. With a distance of 0.1, a move of 0.04 stores nothing and takes the branch
  // below, which shows the live head instead.
  if (points_.empty() || glm::distance(points_.back().position, head_) >= std::max(minDist, 1e-5f)) {
    points_.push_back({head_, now_});
  } else if (glm::distance(points_.back().position, head_) > 1e-5f) {
    hasHead_ = true;
  }
}

int TrailRenderer::positionCount() const { return static_cast<int>(points_.size()) + (hasHead_ ? 1 : 0); }

glm::vec3 TrailRenderer::GetPosition(int i) const {
  if (i < 0 || i >= positionCount()) return glm::vec3(0.0f);
  return static_cast<size_t>(i) < points_.size() ? points_[static_cast<size_t>(i)].position : head_;
}

Bounds TrailRenderer::bounds() const {
  if (positionCount() == 0) return Bounds{transform().position(), glm::vec3(0.0f)};
  glm::vec3 lo = GetPosition(0), hi = lo;
  for (int i = 1; i < positionCount(); ++i) {
    lo = glm::min(lo, GetPosition(i));
    hi = glm::max(hi, GetPosition(i));
  }
  const glm::vec3 pad(widthMultiplier * 0.5f);
  return Bounds::FromMinMax(lo - pad, hi + pad);
}

uint32_t TrailRenderer::BuildGeometry(const ViewInfo& view, DynamicGeometry& out) const {
  const int n = positionCount();
  // A ribbon needs two points, and the test on time also guards the division by it below.
  if (n < 2 || time <= 0) return 0;
  std::vector<detail::RibbonPoint> pts;
  pts.reserve(static_cast<size_t>(n));
  float u = 0;
  for (int i = n - 1; i >= 0; --i) {  // newest first: u grows away from the object
    const size_t k = static_cast<size_t>(i);
    // The index just past the stored points is the live head, which has no birth of its own and so
    // gets age 0. With time 0.5, a point born 0.2 s before the last sample gets age 0.4.
    const double birth = k < points_.size() ? points_[k].birth : now_;
    const float age = std::clamp(static_cast<float>((now_ - birth) / time), 0.0f, 1.0f);
    const glm::vec3 p = GetPosition(i);
    if (!pts.empty()) u += glm::distance(pts.back().position, p);
    const Color c = colorGradient.Evaluate(age);
    pts.push_back({p, widthMultiplier * widthCurve.Evaluate(age), c.vec4(), u});
  }
  const glm::vec3 up = transform().up();
  return detail::BuildRibbon(pts, view.position, out, alignment == LineAlignment::TransformY ? &up : nullptr);
}

}  // namespace engine
