#pragma once
// [SECTION] BoxCollider2D: a rectangle in the xy plane.

#include <tuple>

#include <glm/vec2.hpp>

#include "engine/physics/Collider2D.h"
#include "engine/templates/Field.h"

namespace engine {

/// A rectangle: offset and size in the object's local x and y units, scaled by the object's
/// lossy scale and turned by its rotation about z.
class BoxCollider2D final : public Collider2D {
 public:
  glm::vec2 offset{0.0f};  // local units, rectangle center from the object's origin
  glm::vec2 size{1.0f};    // local units, full width and height

  /// The world-space box around the turned rectangle (z size 0).
  Bounds bounds() const override;

  static constexpr auto Fields = std::tuple{Field("isTrigger", &BoxCollider2D::isTrigger),
                                            Field("offset", &BoxCollider2D::offset), Field("size", &BoxCollider2D::size)};

 protected:
  void SyncShape(detail::ShapeSlot& slot) override;
};

}  // namespace engine
