#pragma once
// [SECTION] LineRenderer: a camera-facing strip through points set in code or in a template.

#include <memory>
#include <tuple>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/mesh/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"
#include "engine/templates/Field.h"

namespace engine {

/// Width and colour run from the first point (start) to the last (end) by length along the line.
class LineRenderer : public Component {
 public:
  std::vector<glm::vec3> positions;   // world points, or local to the object without useWorldSpace
  float startWidth = 0.1f;            // world units
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool useWorldSpace = true;
  bool loop = false;                  // joins the last point back to the first
  LineAlignment alignment = LineAlignment::View;
  std::shared_ptr<Material> material;  // nullptr: the renderer's default "trail" material

  /// Number of points.
  int positionCount() const { return static_cast<int>(positions.size()); }
  /// Resizes the point list (new points at the origin).
  void SetPositionCount(int count);
  /// Sets point i; an index out of range is logged and ignored.
  void SetPosition(int index, const glm::vec3& position);
  /// Point i as stored (world or local); the origin for an index out of range.
  glm::vec3 GetPosition(int index) const;
  /// Replaces every point.
  void SetPositions(std::vector<glm::vec3> points) { positions = std::move(points); }
  /// Appends the strip facing view; returns the index count added.
  uint32_t BuildGeometry(const ViewInfo& view, DynamicGeometry& out) const;
  /// World box around the points.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

  static constexpr auto Fields = std::tuple{
      Field("positions", &LineRenderer::positions),   Field("startWidth", &LineRenderer::startWidth),
      Field("endWidth", &LineRenderer::endWidth),     Field("startColor", &LineRenderer::startColor),
      Field("endColor", &LineRenderer::endColor),     Field("useWorldSpace", &LineRenderer::useWorldSpace),
      Field("loop", &LineRenderer::loop),             Field("alignment", &LineRenderer::alignment),
      Field("material", &LineRenderer::material)};

 private:
  glm::vec3 WorldPoint(size_t i) const;
};

}  // namespace engine
