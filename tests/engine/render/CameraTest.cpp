/*
 * Checks how a camera converts between world points, screen pixels and rays, which camera counts
 * as the main one, and how the projection follows the window size. Each test starts its own
 * renderer before making cameras, because the screen size is part of the expected numbers. Screen
 * points are pixels from the bottom-left corner, with z as the distance along the view direction.
 * All but the last test run on the null renderer; that one resizes a real window.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <glm/gtc/constants.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using rendertest::RenderFixture;

namespace {

// One tolerance serves all three components, so its unit depends on the caller: pixels for screen
// x and y, world units for depth and for world points.
void ExpectVec3Near(const glm::vec3& a, const glm::vec3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class CameraMath : public RenderFixture {
 protected:
  // Angles are in degrees. The camera gets no tag here, which the main camera test relies on.
  Camera* MakeCamera(const glm::vec3& pos, const glm::vec3& euler, float fov = 60) {
    SceneObject* o = SceneObject::Create("Cam");
    o->transform().SetPosition(pos);
    o->transform().SetEulerAngles(euler);
    Camera* c = o->AddComponent<Camera>();
    c->fieldOfView = fov;
    return c;
  }
};

// Known projections of a camera at the origin looking along +z (fov 60, 720x1280).
TEST_F(CameraMath, WorldToScreenMatchesKnownPoints) {
  StartNull(720, 1280);
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // Half of the 60 degree vertical field of view. At distance d the view reaches d * t up and d *
  // t * aspect sideways, so at 10 it is about 5.77 and 3.25. A point at height t and distance 2 is
  // halfway from the centre to the top edge: 640 + 320 = 960.
  const float t = std::tan(glm::radians(30.0f));
  const float aspect = 720.0f / 1280.0f;
  struct Row {
    const char* why;
    glm::vec3 world;
    glm::vec3 screen;
  } rows[] = {
      {"on the axis: the screen centre, z = distance", {0, 0, 10}, {360, 640, 10}},
      {"top edge of the view at distance 10", {0, 10 * t, 10}, {360, 1280, 10}},
      {"right edge: x grows to the right (left-handed)", {10 * t * aspect, 0, 10}, {720, 640, 10}},
      {"bottom-left corner: origin of screen pixels", {-4 * t * aspect, -4 * t, 4}, {0, 0, 4}},
      {"halfway up at distance 2", {0, t, 2}, {360, 960, 2}},
      {"behind the camera: negative z", {0, 0, -5}, {360, 640, -5}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    ExpectVec3Near(cam->WorldToScreenPoint(r.world), r.screen, 0.01f);
  }
}

// ScreenToWorldPoint undoes WorldToScreenPoint for cameras moved, turned, narrowed, squeezed into a
// viewport and on differently shaped screens.
TEST_F(CameraMath, ScreenToWorldInvertsWorldToScreen) {
  struct Row {
    const char* why;
    int width, height;
    glm::vec3 pos, euler;
    float fov;
    // Position and size as fractions of the screen: (0, 0.5, 1, 0.5) is the full width of the
    // upper half.
    glm::vec4 rect;
    bool ortho;
  } rows[] = {
      {"portrait default", 720, 1280, {0, 0, 0}, {0, 0, 0}, 60, {0, 0, 1, 1}, false},
      {"game camera above and behind, pitched down", 720, 1280, {0, 4.2f, -7}, {19, 0, 0}, 60, {0, 0, 1, 1}, false},
      {"yawed and rolled", 720, 1280, {3, 1, 2}, {10, 35, 15}, 45, {0, 0, 1, 1}, false},
      {"landscape window", 1280, 720, {0, 2, -5}, {15, -20, 0}, 70, {0, 0, 1, 1}, false},
      {"camera drawing into the upper half only", 720, 1280, {0, 2, -5}, {15, 0, 0}, 60, {0, 0.5f, 1, 0.5f}, false},
      {"orthographic, looking straight down", 720, 1280, {0, 10, 0}, {90, 0, 0}, 60, {0, 0, 1, 1}, true},
  };
  // These are in the camera's own space, so they lie in front of it in whatever pose a row gives,
  // and the screen z must equal the local z. Some fall outside the picture: with the first row's
  // camera (-2, 1, 3) lands near x = -379, and the way back has to work there too.
  const glm::vec3 points[] = {{0, 0, 5}, {1.5f, -0.5f, 8}, {-2, 1, 3}, {0.3f, 0.2f, 20}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    StartNull(r.width, r.height);
    Camera* cam = MakeCamera(r.pos, r.euler, r.fov);
    cam->rect = r.rect;
    cam->orthographic = r.ortho;
    for (const glm::vec3& local : points) {
      const glm::vec3 world = cam->transform().TransformPoint(local);
      const glm::vec3 s = cam->WorldToScreenPoint(world);
      EXPECT_NEAR(s.z, local.z, 1e-3f);
      ExpectVec3Near(cam->ScreenToWorldPoint(s), world, 2e-3f);
    }
    // The next row starts a new engine with its own screen size, so this one must be shut down
    // first.
    Engine::Shutdown();
  }
}

TEST_F(CameraMath, RayThroughAScreenPointHitsTheProjectedPoint) {
  StartNull(720, 1280);
  Camera* cam = MakeCamera({0, 4, -6}, {25, 10, 0});
  const glm::vec3 target(1, 0.5f, 6);
  const glm::vec3 s = cam->WorldToScreenPoint(target);
  const Ray ray = cam->ScreenPointToRay({s.x, s.y});
  EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
  // This is the distance along the ray to the point nearest the target, which holds only for a
  // unit direction, hence the length check before it. That nearest point equals the target only if
  // the ray really passes through it.
  const float along = glm::dot(target - ray.origin, ray.direction);
  ExpectVec3Near(ray.GetPoint(along), target, 2e-3f);
  // The ray starts on the near plane.
  EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->nearClipPlane, 1e-4f);
}

// The main camera is the first enabled one tagged MainCamera, else the first enabled one.
TEST_F(CameraMath, MainCameraPrefersTheTaggedEnabledOne) {
  StartNull();
  EXPECT_EQ(Camera::main(), nullptr) << "no camera at all";
  Camera* plain = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::main(), plain) << "the only camera, untagged";
  // Created second on purpose, so that creation order alone would still pick the plain camera.
  Camera* tagged = MakeCamera({0, 0, 0}, {0, 0, 0});
  tagged->sceneObject().tag = "MainCamera";
  EXPECT_EQ(Camera::main(), tagged) << "tagged wins over an earlier untagged one";
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), plain) << "a disabled tagged camera does not count";
  // Enabled again first, so that the inactive object is the only reason left to pass it over.
  tagged->SetEnabled(true);
  tagged->sceneObject().SetActive(false);
  EXPECT_EQ(Camera::main(), plain) << "a camera on an inactive object does not count";
  // The tagged camera still exists, but on an inactive object, so nothing is left to choose. No
  // frame runs between the destruction and the check.
  Destroy(&plain->sceneObject());
  EXPECT_EQ(Camera::main(), nullptr) << "destroyed cameras are gone at once";
}

// A real window: resizing it updates the screen size the camera maths uses, and what is drawn.
TEST_F(CameraMath, ProjectionFollowsTheWindowWhenResized) {
  RENDERTEST_REQUIRE_GL(StartGl(720, 1280));
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  const float t = std::tan(glm::radians(30.0f));
  ExpectVec3Near(cam->WorldToScreenPoint({0, 10 * t, 10}), {360, 1280, 10}, 0.01f);

  // Both sides are halved, so the aspect stays the same and the point on the top edge stays there,
  // now at (180, 640) instead of (360, 1280). No frame is run before the checks, so the new size
  // must count at once.
  window->SetSize(360, 640);
  EXPECT_EQ(Screen::width(), 360);
  EXPECT_EQ(Screen::height(), 640);
  ExpectVec3Near(cam->WorldToScreenPoint({0, 10 * t, 10}), {180, 640, 10}, 0.01f);
  const glm::vec3 p(0.7f, -0.4f, 6);
  ExpectVec3Near(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 2e-3f);

  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::string error;
  // The captured picture must have the new size as well, not just the numbers used for projection.
  ASSERT_TRUE(renderer->CaptureFrame(rgba, w, h, error)) << error;
  EXPECT_EQ(w, 360);
  EXPECT_EQ(h, 640);

  // A window event from the platform pump has the same effect.
  SDL_SetWindowSize(window->sdlWindow(), 400, 300);
  // The size was changed through SDL and not through the window object, so the event is what tells
  // it. It is built by hand and passed in directly, and carries the window's id to show which
  // window it concerns.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window->sdlWindow());
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  EXPECT_TRUE(window->HandleEvent(e));
  EXPECT_EQ(Screen::width(), 400);
  EXPECT_EQ(Screen::height(), 300);
  // Unlike the first resize, this one changes the shape, from 0.5625 to about 1.33, so an aspect
  // kept from before would show up here.
  EXPECT_NEAR(cam->aspect(), 400.0f / 300.0f, 1e-5f);
}

}  // namespace
