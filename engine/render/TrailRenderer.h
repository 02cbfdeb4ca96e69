#pragma once
// [SECTION] TrailRenderer: a ribbon along the recent positions of its object.

#include <deque>
#include <memory>
#include <tuple>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/mesh/Bounds.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"
#include "engine/templates/Field.h"

namespace engine {

/// Records its object's world position after LateUpdate movement (scaled game time) and draws a
/// camera-facing ribbon through the points. Width and colour follow each point's age / time:
/// 0 at the object, 1 where points expire.
class TrailRenderer : public Component {
 public:
  float time = 0.5f;             // seconds a point lives
  float widthMultiplier = 0.3f;  // world units, times widthCurve
  AnimationCurve widthCurve;     // over the point's lifetime 0..1; constant 1 by default
  Gradient colorGradient;        // over the point's lifetime 0..1
  float minVertexDistance = 0.1f;  // world units between recorded points
  bool emitting = true;          // false: no new points, the trail fades away
  LineAlignment alignment = LineAlignment::View;
  std::shared_ptr<Material> material;  // nullptr: the renderer's default "trail" material

  /// Drops every point (after a teleport).
  void Clear();
  /// Points recorded now (the live head at the object included while emitting).
  int positionCount() const;
  /// World position of point i (0 = oldest); the last one while emitting is the object itself.
  glm::vec3 GetPosition(int i) const;
  /// Records the current position and expires old points (LateUpdate does this each frame).
  void Sample();
  /// Appends the ribbon facing view; returns the index count added.
  uint32_t BuildGeometry(const ViewInfo& view, DynamicGeometry& out) const;
  /// World box around the points (a point at the object when there are none).
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  static constexpr auto Fields = std::tuple{
      Field("time", &TrailRenderer::time),
      Field("widthMultiplier", &TrailRenderer::widthMultiplier),
      Field("widthCurve", &TrailRenderer::widthCurve),
      Field("colorGradient", &TrailRenderer::colorGradient),
      Field("minVertexDistance", &TrailRenderer::minVertexDistance),
      Field("emitting", &TrailRenderer::emitting),
      Field("alignment", &TrailRenderer::alignment),
      Field("material", &TrailRenderer::material)};

 private:
  struct Point {
    glm::vec3 position;
    double birth;  // Time::time() when recorded
  };
  std::deque<Point> points_;  // recorded points, oldest first
  glm::vec3 head_{0.0f};      // the object's position at the last Sample
  bool hasHead_ = false;      // head_ is drawn as the newest point (emitting, and away from the last point)
  double now_ = 0;            // Time::time() of the last Sample
};

}  // namespace engine
