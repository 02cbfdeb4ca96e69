#pragma once
// A small stylised scene of the game's kind (ground with holes, a fruit body with trail and blob
// shadow, obstacles, confetti, sky and fog), built in code. Used by the render tests, the render
// benchmark and render_demo (which writes it to a PNG).

#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"

namespace renderdemo {

struct DemoOptions {
  int extraProps = 0;         // more obstacles and fruit along the track (busy scenes)
  int sphereSegments = 32;    // body tessellation
  bool overlay = true;        // a small UI strip drawn through the DrawList2D
};

/// Handles to what the scene contains.
struct DemoScene {
  engine::SceneObject* camera = nullptr;
  engine::SceneObject* body = nullptr;          // the fruit, with a blob shadow
  engine::SceneObject* trail = nullptr;         // follows the body on the ground
  engine::SceneObject* ground = nullptr;
  engine::SceneObject* confetti = nullptr;
  std::shared_ptr<engine::Material> groundMaterial;
  std::vector<engine::SceneObject*> props;
  int lap = 0;  // AnimateDemo's loop count
};

/// Builds the scene into the active scene. Needs an engine; a renderer is optional.
DemoScene BuildDemoScene(const DemoOptions& options = {});

/// Moves the body (and the camera) along the track for time t (seconds): forward with a gentle
/// weave, starting over every few seconds so long runs stay on the track.
void AnimateDemo(DemoScene& scene, float t);

/// Fills the renderer's overlay with a small UI strip (call each frame after it starts).
void DrawDemoOverlay();

}  // namespace renderdemo
