#pragma once
// [SECTION] Transform: position, rotation and scale of a scene object, and its place in the tree.
//
// Axes: x right, y up, z forward (left-handed, as seen by a camera looking along +z).
// Euler angles are degrees, applied z first, then x, then y.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

enum class Space { Self, World };

/// Every scene object has exactly one transform. Parent and children are non-owning links
/// kept consistent by the engine; a destroyed object leaves its parent at the destroy call.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& sceneObject() const { return owner_; }

  // Local space (relative to the parent).
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World space.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  const glm::mat4& localToWorld() const;
  glm::mat4 worldToLocal() const;

  glm::vec3 right() const;    ///< world +x of this object
  glm::vec3 up() const;       ///< world +y
  glm::vec3 forward() const;  ///< world +z

  /// Moves by delta along this object's own axes (Space::Self) or the world axes.
  void Translate(const glm::vec3& delta, Space space = Space::Self);
  /// Rotates by Euler degrees around own axes (Space::Self) or world axes.
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  /// Rotates by angle degrees around an axis given in own (Self) or world coordinates.
  void Rotate(const glm::vec3& axis, float angleDegrees, Space space = Space::Self);

  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  /// Re-parents (nullptr makes it a root of its scene). With worldPositionStays the world
  /// position, rotation and scale are kept; otherwise the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  /// Moves within the parent's children; an index past the end means last.
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  /// Child by name, or by a "A/B/C" path of names; nullptr when missing.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform& root();

 private:
  friend class SceneObject;
  friend void Destroy(SceneObject*);
  void MarkDirty();
  void DetachFromParent();
  std::vector<Transform*>& SiblingList();

  SceneObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable bool dirty_ = true;
};

/// Quaternion from Euler degrees (z, then x, then y) and back.
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);

}  // namespace engine
