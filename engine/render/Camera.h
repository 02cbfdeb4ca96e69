#pragma once
// [SECTION] Camera: a view of the scene (perspective or orthographic) and the screen <-> world math.
//
// Screen points are pixels with the origin at the bottom-left (as touches and the UI); their z is
// the distance along the camera's view direction. Works without GL (headless runs): the screen
// size comes from Screen.

#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Ray.h"
#include "engine/templates/Field.h"

namespace engine {

/// What a camera fills its viewport with before drawing.
enum class CameraClearFlags { Sky, SolidColor, Depth, Nothing };

/// Looks along its object's +z (left-handed: x right, y up on screen).
class Camera : public Component {
 public:
  float fieldOfView = 60;          // vertical, degrees (perspective)
  float nearClipPlane = 0.3f;      // world units
  float farClipPlane = 1000;       // world units
  bool orthographic = false;
  float orthographicSize = 5;      // half the view's height, world units
  CameraClearFlags clearFlags = CameraClearFlags::Sky;
  Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1);  // SolidColor clears
  glm::vec4 rect{0, 0, 1, 1};      // viewport x, y, width, height in 0..1 of the screen, from bottom-left
  float depth = 0;                 // cameras draw in increasing depth

  /// The first enabled camera tagged "MainCamera", else the first enabled camera, else nullptr.
  static Camera* main();
  /// Enabled cameras in draw order (depth, then the order they were enabled).
  static std::vector<Camera*> allCameras();

  /// Viewport in screen pixels: x, y (bottom-left), width, height.
  glm::vec4 pixelRect() const;
  /// Viewport width and height in screen pixels (rounded).
  int pixelWidth() const;
  int pixelHeight() const;
  /// Viewport width / height.
  float aspect() const;
  /// World to camera space (camera at the origin looking along +z; the object's scale is ignored).
  glm::mat4 worldToCameraMatrix() const;
  /// The inverse: camera space to world.
  glm::mat4 cameraToWorldMatrix() const;
  /// Camera space to GL clip space.
  glm::mat4 projectionMatrix() const;

  /// Screen pixels (origin bottom-left) and z = distance along the view (negative behind).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  /// The world point at screen pixel (x, y) and distance z along the view.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  /// Viewport coordinates: 0..1 across the camera's viewport, z as above.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  /// The ray from the near plane through the screen pixel (x, y).
  Ray ScreenPointToRay(const glm::vec2& screen) const;

  void OnEnable() override;
  void OnDisable() override;

  static constexpr auto Fields =
      std::tuple{Field("fieldOfView", &Camera::fieldOfView),   Field("nearClipPlane", &Camera::nearClipPlane),
                 Field("farClipPlane", &Camera::farClipPlane), Field("orthographic", &Camera::orthographic),
                 Field("orthographicSize", &Camera::orthographicSize), Field("clearFlags", &Camera::clearFlags),
                 Field("backgroundColor", &Camera::backgroundColor),   Field("rect", &Camera::rect),
                 Field("depth", &Camera::depth)};

 private:
  glm::vec3 ScreenToView(const glm::vec3& screen) const;
};

}  // namespace engine
