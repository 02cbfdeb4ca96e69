/*
 * Maps points between world, view, viewport and screen space, and selects which cameras are in
 * use. World points pass through the view and projection matrices to viewport and then pixel
 * coordinates; ScreenToView undoes this by direct arithmetic, and ScreenToWorldPoint and
 * ScreenPointToRay build on it. Both directions share pixelRect and the sanitized clip values,
 * which must stay the same for a round trip to return the starting point.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/render/detail/RenderList.h"

namespace engine {
namespace {

using Cameras = detail::RenderList<Camera>;

// Keeps the projection finite when fields hold nonsense (zero fov, far before near).
struct SafeClip {
  float fovRadians, nearZ, farZ;
};

// Far always ends up beyond near: near 0.3 with far 0.1 gives far of about 0.30013, so the
// projection never divides by a zero depth range.
SafeClip Sanitize(const Camera& c) {
  SafeClip s;
  s.fovRadians = glm::radians(std::clamp(c.fieldOfView, 0.01f, 179.0f));
  s.nearZ = std::max(c.nearClipPlane, 1e-4f);
  s.farZ = std::max(c.farClipPlane, s.nearZ * 1.0001f + 1e-4f);
  return s;
}

}  // namespace

Camera* Camera::main() {
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  // The whole list is visited; the null checks keep the first match of each kind.
  Cameras::ForEach([&](Camera& c) {
    if (!c.isActiveAndEnabled()) return;
    if (!first) first = &c;
    if (!tagged && c.sceneObject().tag == "MainCamera") tagged = &c;
  });
  return tagged ? tagged : first;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  Cameras::ForEach([&](Camera& c) {
    if (c.isActiveAndEnabled()) out.push_back(&c);
  });
  // A stable sort keeps list order among cameras of equal depth.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

void Camera::OnEnable() { Cameras::Add(this); }
void Camera::OnDisable() { Cameras::Remove(this); }

glm::vec4 Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  const glm::vec4 r = glm::clamp(rect, glm::vec4(0.0f), glm::vec4(1.0f));
  // At least one pixel each way, so aspect() and ScreenToView never divide by zero, even for an
  // empty rect or a minimized window.
  return {r.x * w, r.y * h, std::max(r.z * w, 1.0f), std::max(r.w * h, 1.0f)};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().z)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().w)); }

float Camera::aspect() const {
  const glm::vec4 r = pixelRect();
  return r.z / r.w;
}

glm::mat4 Camera::cameraToWorldMatrix() const {
  const Transform& t = transform();
  return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // The inverse of translate * rotate is the inverse rotation times the negated translation; for a
  // unit quaternion the conjugate is that inverse.
  return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(glm::mat4(1.0f), -t.position());
}

glm::mat4 Camera::projectionMatrix() const {
  const SafeClip s = Sanitize(*this);
  if (orthographic) {
    const float h = std::max(orthographicSize, 1e-4f);
    const float w = h * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, s.nearZ, s.farZ);
  }
  return glm::perspectiveLH_NO(s.fovRadians, aspect(), s.nearZ, s.farZ);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix() * view;
  float w = clip.w;
  // A point level with the camera has w near 0 in perspective. The small substitute keeps the
  // sign, so the result is huge but finite.
  if (std::abs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  // z is the view distance, not the projected depth, so the result can be turned back into a world
  // point.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 vp = WorldToViewportPoint(world);
  const glm::vec4 r = pixelRect();
  return {r.x + vp.x * r.z, r.y + vp.y * r.w, vp.z};
}

glm::vec3 Camera::ScreenToView(const glm::vec3& screen) const {
  const glm::vec4 r = pixelRect();
  const glm::vec2 ndc((screen.x - r.x) / r.z * 2.0f - 1.0f, (screen.y - r.y) / r.w * 2.0f - 1.0f);
  if (orthographic) {
    const float h = std::max(orthographicSize, 1e-4f);
    return {ndc.x * h * aspect(), ndc.y * h, screen.z};
  }
  const float tanHalf = std::tan(Sanitize(*this).fovRadians * 0.5f);
  // Half the view's height at distance z is z * tan(fov / 2). With a 90 degree field of view, z =
  // 10 and ndc.y = 0.5, y is 5.
  return {ndc.x * screen.z * tanHalf * aspect(), ndc.y * screen.z * tanHalf, screen.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return glm::vec3(cameraToWorldMatrix() * glm::vec4(ScreenToView(screen), 1.0f));
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const float nearZ = Sanitize(*this).nearZ;
  Ray ray;
  ray.origin = ScreenToWorldPoint({screen.x, screen.y, nearZ});
  if (orthographic) {
    ray.direction = transform().forward();
  } else {
    // A second point on the same pixel, one unit deeper, gives the perspective direction.
    // Orthographic rays are parallel, so they use the forward axis.
    const glm::vec3 far = ScreenToWorldPoint({screen.x, screen.y, nearZ + 1.0f});
    ray.direction = glm::normalize(far - ray.origin);
  }
  return ray;
}

}  // namespace engine
