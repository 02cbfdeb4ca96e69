#pragma once
// [SECTION] DemoComponents: the small behaviours of the engine's demo scene.

#include <tuple>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace pomelix_app {

/// Turns its object at a constant speed; reports its turns to the log once a second.
class DemoSpinner : public engine::Component {
 public:
  glm::vec3 degreesPerSecond{0, 90, 0};
  int reportEvery = 60;  // frames between log lines; 0 = never

  void OnStart() override;
  void Update() override;
  static constexpr auto Fields = std::tuple{engine::Field("degreesPerSecond", &DemoSpinner::degreesPerSecond),
                                            engine::Field("reportEvery", &DemoSpinner::reportEvery)};

 private:
  int frames_ = 0;
};

void RegisterDemoComponents();

}  // namespace pomelix_app
