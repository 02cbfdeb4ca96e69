/*
 * Computes a UI object's rectangle from anchors, pivot and size delta, and writes the pivot's
 * place in the parent to the Transform's local x and y. Setters first take in any move made
 * directly on the Transform, then change their value and place the object again, along with its
 * subtree when the rect itself may change. Rects are not cached: each request works up through the
 * parents until it meets a canvas-driven rect or a parent without a RectTransform.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

RectTransform* RectTransform::Of(const SceneObject& o) { return o.GetComponent<RectTransform>(); }

RectTransform& RectTransform::Ensure(SceneObject& o) {
  if (RectTransform* rt = Of(o)) return *rt;
  return *o.AddComponent<RectTransform>();
}

UiRect RectTransform::ParentRect() const {
  const Transform* parent = transform().parent();
  if (!parent) return {};
  const RectTransform* prt = Of(parent->sceneObject());
  return prt ? prt->rect() : UiRect{};
}

// For a parent spanning x -360 to 360 with anchors 0 and 1, pivot 0.5 gives 0 and pivot 0 gives
// -360.
glm::vec2 RectTransform::AnchorReference(const UiRect& p) const {
  const glm::vec2 aMin = p.min() + anchorMin_ * p.size();
  const glm::vec2 aMax = p.min() + anchorMax_ * p.size();
  return aMin + (aMax - aMin) * pivot_;
}

// A 720 wide parent with anchors 0 and 1 and a sizeDelta of -40 gives 680; equal anchors leave
// sizeDelta alone. A canvas-driven rect has no anchor span, so sizeDelta is its whole size.
glm::vec2 RectTransform::Size(const UiRect& p) const {
  if (drivenByCanvas_) return sizeDelta_;
  return p.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
}

UiRect RectTransform::rect() const {
  const glm::vec2 size = Size(drivenByCanvas_ ? UiRect{} : ParentRect());
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// If x was last written as 10 and the Transform now says 25, anchoredPosition grows by 15. Before
// the first write there is nothing to compare with.
void RectTransform::SyncFromTransform() const {
  if (!wrote_) return;
  const glm::vec2 now(transform().localPosition());
  if (now != lastWritten_) {
    anchoredPosition_ += now - lastWritten_;
    // Without this the same move would be added again on the next call.
    lastWritten_ = now;
  }
}

glm::vec2 RectTransform::anchoredPosition() const {
  SyncFromTransform();
  return anchoredPosition_;
}

void RectTransform::ApplySelf() {
  SyncFromTransform();
  if (drivenByCanvas_) return;
  const glm::vec2 p = AnchorReference(ParentRect()) + anchoredPosition_;
  const glm::vec3 local = transform().localPosition();
  if (local.x != p.x || local.y != p.y) transform().SetLocalPosition({p.x, p.y, local.z});
  lastWritten_ = p;
  wrote_ = true;
}

void RectTransform::ApplyLayoutTree() {
  ApplySelf();
  // Objects without a RectTransform in between see a zero parent rect, but their children are still laid out.
  std::vector<Transform*> stack(transform().children().rbegin(), transform().children().rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (RectTransform* rt = Of(t->sceneObject())) {
      // The nested call covers that object's whole subtree, so its children must not go on this
      // stack.
      rt->ApplyLayoutTree();
      continue;
    }
    // Pushed in reverse so that they are popped in child order.
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
  SyncFromTransform();
  anchorMin_ = v;
  ApplyLayoutTree();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
  SyncFromTransform();
  anchorMax_ = v;
  ApplyLayoutTree();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  SyncFromTransform();
  anchorMin_ = min;
  anchorMax_ = max;
  ApplyLayoutTree();
}

void RectTransform::SetPivot(glm::vec2 v) {
  SyncFromTransform();
  pivot_ = v;
  ApplyLayoutTree();
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
  // Must come before the assignment: with a direct move of 5 pending, setting 20 would otherwise
  // end up as 25 in ApplySelf.
  SyncFromTransform();
  anchoredPosition_ = v;
  // Size and pivot stay the same, so the children's local positions remain valid and the subtree
  // needs no pass.
  ApplySelf();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
  SyncFromTransform();
  sizeDelta_ = v;
  ApplyLayoutTree();
}

void RectTransform::SetSize(glm::vec2 size) {
  const UiRect p = drivenByCanvas_ ? UiRect{} : ParentRect();
  // The inverse of Size(): 680 wanted in a 720 parent with anchors 0 and 1 stores -40.
  SetSizeDelta(size - (drivenByCanvas_ ? glm::vec2(0.0f) : p.size() * (anchorMax_ - anchorMin_)));
}

std::array<glm::vec2, 4> RectTransform::worldCorners() const {
  const UiRect r = rect();
  const glm::mat4& m = transform().localToWorld();
  auto world = [&](float x, float y) { return glm::vec2(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  return {world(r.x, r.y), world(r.x + r.width, r.y), world(r.x + r.width, r.y + r.height), world(r.x, r.y + r.height)};
}

glm::vec2 RectTransform::screenCenter() const {
  const glm::vec2 c = rect().center();
  return glm::vec2(transform().localToWorld() * glm::vec4(c, 0.0f, 1.0f));
}

bool RectTransform::ScreenPointToLocal(glm::vec2 screen, glm::vec2& local) const {
  // The local plane z = 0 maps to o + u*a + v*b; the screen is an orthographic view along z,
  // so solving the x, y part is enough and also handles rotation about x or y.
  const glm::mat4& m = transform().localToWorld();
  const glm::vec2 a(m[0]), b(m[1]), o(m[3]);
  const float det = a.x * b.y - a.y * b.x;
  // Relative to the axes' lengths (3D axes, so a rect turned edge-on counts as degenerate).
  if (std::abs(det) <= 1e-5f * glm::length(glm::vec3(m[0])) * glm::length(glm::vec3(m[1]))) return false;
  const glm::vec2 d = screen - o;
  // Cramer's rule for u and v. With a = (2, 0), b = (0, 2) and d = (10, 20), det is 4 and local is
  // (5, 10).
  local = {(d.x * b.y - d.y * b.x) / det, (a.x * d.y - a.y * d.x) / det};
  return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
  glm::vec2 local;
  return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

void RectTransform::OnCreate() { ApplyLayoutTree(); }

}  // namespace engine
