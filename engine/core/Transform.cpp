/*
 * Stores position, rotation and scale relative to the parent and derives all world values from
 * them. Setters write a local value and mark the subtree dirty; localToWorld rebuilds the cached
 * matrix on demand, parents first. World setters convert their input into the parent's space and
 * then use the local setters. Hierarchy changes work on the sibling list, which is the parent's
 * children or the scene's roots, so roots and children share the same code.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// Brings an angle into 0 to just under 360. fmod keeps the sign of its input, so -90 stays -90 and
// then becomes 270, while 725 becomes 5.
float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  // Keep tiny negative rounding from showing up as 359.99999.
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

}  // namespace

glm::quat QuatFromEuler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // A quaternion product applies its rightmost factor first, so this order gives z, then x, then
  // y. EulerFromQuat relies on the same order.
  return qy * qx * qz;
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
  // For R = Ry * Rx * Rz: R12 = -sin(x), R02 = sin(y)cos(x), R22 = cos(y)cos(x),
  // R10 = cos(x)sin(z), R11 = cos(x)cos(z). glm is column-major: R(row, col) = m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto R = [&](int row, int col) { return m[col][row]; };
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  const float sx = std::clamp(-R(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(R(0, 2), R(2, 2));
    z = std::atan2(R(1, 0), R(1, 1));
  } else {
    // With x at about 90 or -90 degrees, y and z turn around the same axis and only their
    // combination can be recovered. z is set to 0 and y takes the whole turn: (90, 30, 10) comes
    // back as (90, 20, 0), the same orientation.
    y = std::atan2(-R(2, 0), R(0, 0));
    z = 0.0f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

void Transform::MarkDirty() {
  if (dirty_) return;  // children of a dirty transform are dirty already
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(QuatFromEuler(d)); }

const glm::mat4& Transform::localToWorld() const {
  if (dirty_) {
    // Points are scaled first, then rotated, then moved.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    // The recursive call cleans the parent before this flag is cleared, so a clean transform does
    // not end up below a dirty one. MarkDirty's early return depends on that.
    world_ = parent_ ? parent_->localToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
  // Multiplies the scales axis by axis and ignores rotations between the levels, so shear from a
  // rotated child under an uneven scale does not show up here.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
  // World rotation is parent times local, so the parent's inverse has to be applied on the left.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(QuatFromEuler(d)); }

glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }

void Transform::Translate(const glm::vec3& delta, Space space) {
  if (space == Space::Self) {
    // The delta is rotated but not scaled, so a length of 2 moves 2 world units whatever the
    // object's scale.
    SetPosition(position() + rotation() * delta);
  } else {
    SetPosition(position() + delta);
  }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat r = QuatFromEuler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns around the object's own axes; the world branch multiplies on
    // the left to turn around the world's.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::Rotate(const glm::vec3& axis, float angleDegrees, Space space) {
  // An axis of almost no length has no direction and normalizing it could give NaN, so the call
  // does nothing.
  if (glm::length(axis) < 1e-12f) return;
  const glm::quat r = glm::angleAxis(glm::radians(angleDegrees), glm::normalize(axis));
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

std::vector<Transform*>& Transform::SiblingList() {
  if (parent_) return parent_->children_;
  return owner_.scene()->roots_;
}

void Transform::DetachFromParent() {
  // The list has to be fetched before parent_ is cleared, because SiblingList chooses it by
  // parent_.
  auto& list = SiblingList();
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) list.erase(it);
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // would make a cycle
  // World values and the active state are read while the old parent is still linked; after the
  // detach they would describe the new place.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  const bool wasActive = owner_.activeInHierarchy();

  // An object that becomes a root stays in the scene it is in now.
  Scene* targetScene = newParent ? newParent->owner_.scene() : owner_.scene();
  DetachFromParent();
  parent_ = newParent;
  owner_.SetSceneRecursive(targetScene);
  SiblingList().push_back(this);

  if (worldPositionStays) {
    localPosition_ = parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(worldPos, 1.0f)) : worldPos;
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRot) : worldRot;
    const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    // Dividing by the parent's scale keeps the world scale: 6 under a parent of 2 becomes a local
    // 3. An axis where the parent is 0 cannot be divided, so the world value is taken as it is.
    localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                            ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                            ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
  }
  // With the flag cleared, MarkDirty cannot return early, so the whole subtree is rebuilt under
  // the new parent even if the local values stayed the same.
  dirty_ = false;
  MarkDirty();
  owner_.OnHierarchyActiveMaybeChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
  auto& list = const_cast<Transform*>(this)->SiblingList();
  auto it = std::find(list.begin(), list.end(), this);
  // A transform that is in no sibling list gives -1.
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The limit is the size after the erase, so in a list of 3 an index of 5 becomes 2, the last
  // place. Negative indexes mean first.
  const size_t at = index < 0 ? 0 : std::min<size_t>(static_cast<size_t>(index), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Goes down one level per path part, looking only at direct children. An empty path gives this
// transform, and empty or "." parts are skipped, so "A//B" equals "A/B". Among siblings of the
// same name the first one is taken, with no return to the others if the rest of the path fails
// below it.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->owner_.name == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* p = this; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

}  // namespace engine
