/*
 * Spins an object each frame at a rate in degrees per second, logging its angle at intervals, and
 * registers that component under the name "DemoSpinner".
 */
#include "app/DemoComponents.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/templates/Register.h"

namespace pomelix_app {

void DemoSpinner::OnStart() { engine::Log::Info("demo: " + sceneObject().name + " spinning"); }

void DemoSpinner::Update() {
  transform().Rotate(degreesPerSecond * engine::Time::deltaTime());
  // Testing reportEvery first avoids a modulo by zero.
  if (reportEvery > 0 && ++frames_ % reportEvery == 0) {
    const glm::vec3 e = transform().localEulerAngles();
    engine::Log::Info("demo: " + sceneObject().name + " at " + engine::FormatFloat(e.y) + " degrees");
  }
}

void RegisterDemoComponents() { engine::RegisterComponent<DemoSpinner>("DemoSpinner"); }

}  // namespace pomelix_app
