// levelshot: renders a scene of the assets folder offscreen with the game's renderer and writes
// PNGs from several camera poses. Used by tools/levelkit/preview.py to look at props and levels.
//
//   levelshot --assets DIR --scene NAME --shots FILE
//
// FILE is JSON: [{"out": "a.png", "position": [x, y, z], "rotation": [x, y, z], "fov": 50,
//                 "orthographic": false, "size": 5, "frames": 3}, ...]
// The scene must contain an object named "PreviewCamera" with a Camera.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/Camera.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"

namespace {

using Json = nlohmann::json;

// Writes out component by component, so a failed read can leave it half filled: [1, "a", 3] sets x
// to 1 and then returns false. Callers must drop out on false, as the shot loop does by skipping
// the shot.
bool ReadVec3(const Json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// Returns the exit code so that main can log and leave in one statement; 1 is a failed run, while
// 2 is kept for missing arguments.
int Fail(const std::string& message) {
  engine::Log::Error("levelshot: " + message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets, scene, shotsFile;
  // Takes flags in pairs. A last flag without a value is not read, so "--assets a --scene b
  // --shots" ends in the usage text.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--assets") assets = argv[i + 1];
    else if (flag == "--scene") scene = argv[i + 1];
    else if (flag == "--shots") shotsFile = argv[i + 1];
    else return Fail("unknown flag " + flag);
  }
  if (assets.empty() || scene.empty() || shotsFile.empty()) {
    std::fprintf(stderr, "usage: levelshot --assets DIR --scene NAME --shots FILE\n");
    return 2;
  }
  std::ifstream in(shotsFile);
  std::stringstream text;
  text << in.rdbuf();
  const Json shots = engine::JsonText::Parse(text.str());
  // Reading through rdbuf() leaves the state of in alone, so !in still tells here whether the file
  // opened.
  if (!in || shots.is_discarded() || !shots.is_array()) return Fail(shotsFile + ": not a JSON array of shots");

  engine::WindowOptions wo;
  wo.offscreen = true;
  wo.vsync = false;
  std::string error;
  auto window = engine::Window::Create(wo, error);
  if (!window) return Fail(error);
  // From here on each way out calls Engine::Shutdown() first; the window failure above can return
  // directly because no engine exists yet.
  engine::Engine& eng = engine::Engine::Create();
  engine::Resources::SetRoot(assets);
  eng.scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
  engine::RegisterRenderComponents();
  engine::RegisterPhysicsComponents();
  auto backend = engine::RenderBackend::CreateGl(*window, error);
  if (!backend) {
    engine::Engine::Shutdown();
    return Fail(error);
  }
  eng.AddSystem<engine::Renderer>(std::move(backend));
  eng.scenes().LoadScene(scene);
  eng.RunFrames(2);
  // Looked up once and reused for every shot, so nothing in the scene may destroy this object
  // while the frames run.
  engine::SceneObject* camObj = eng.scenes().FindObject("PreviewCamera");
  engine::Camera* cam = camObj ? camObj->GetComponent<engine::Camera>() : nullptr;
  if (!cam) {
    engine::Engine::Shutdown();
    return Fail("scene " + scene + " has no PreviewCamera with a Camera (did it load?)");
  }
  int status = 0;
  for (const Json& s : shots) {
    glm::vec3 pos(0.0f), rot(0.0f);
    // is_object() has to come first, since value() throws on anything else. A missing position or
    // rotation becomes a null Json, which ReadVec3 rejects. A bad shot sets the exit code to 1 but
    // the remaining shots are still rendered.
    if (!s.is_object() || !s.contains("out") || !s["out"].is_string() || !ReadVec3(s.value("position", Json()), pos) ||
        !ReadVec3(s.value("rotation", Json()), rot)) {
      engine::Log::Error("levelshot: a shot needs out, position and rotation: " + engine::JsonText::Excerpt(s));
      status = 1;
      continue;
    }
    camObj->transform().SetPosition(pos);
    camObj->transform().SetEulerAngles(rot);
    // Every shot sets all three camera fields, with defaults for absent keys, so no setting
    // carries over from the shot before.
    cam->fieldOfView = s.value("fov", 50.0f);
    cam->orthographic = s.value("orthographic", false);
    cam->orthographicSize = s.value("size", 5.0f);
    eng.RunFrames(s.value("frames", 2));
    if (!engine::Renderer::Get()->SaveScreenshot(s["out"].get<std::string>(), error)) {
      engine::Log::Error("levelshot: " + error);
      status = 1;
    }
  }
  // Runs while window is still alive, because the render backend was created on it.
  engine::Engine::Shutdown();
  return status;
}
