#pragma once
// [SECTION] Environment: the values that make the world's look, shared by all cameras.

#include <glm/vec3.hpp>

#include "engine/core/Color.h"

namespace engine {

/// The look of the world: soft pastel sky, hemisphere ambient, rim light and distance fog.
struct Environment {
  Color ambientSkyColor = Color(0.76f, 0.78f, 0.92f);    // ambient from above
  Color ambientGroundColor = Color(0.72f, 0.6f, 0.62f);  // ambient from below (bounce)
  float ambientIntensity = 0.6f;
  Color rimColor = Color(1.0f, 0.96f, 0.9f);
  float rimPower = 3.0f;        // higher = thinner rim
  float rimIntensity = 0.45f;
  Color skyTopColor = Color(0.5f, 0.74f, 1.0f);
  Color skyHorizonColor = Color(1.0f, 0.87f, 0.84f);
  Color skyBottomColor = Color(0.32f, 0.28f, 0.58f);     // far below the horizon: what shows through holes
  bool fog = true;
  Color fogColor = Color(1.0f, 0.87f, 0.84f);            // usually the horizon colour
  float fogStartDistance = 25.0f;  // world units from the camera
  float fogEndDistance = 80.0f;
  glm::vec3 defaultLightDirection{-0.35f, -0.8f, 0.45f};  // used when the scene has no Light
  Color defaultLightColor = Color(1.0f, 0.97f, 0.92f);
};

}  // namespace engine
