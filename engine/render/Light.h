#pragma once
// [SECTION] Light: the scene's directional light (sun); it shines along its object's +z.

#include <tuple>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace engine {

/// A directional light. The renderer uses the first enabled one (else a default sun).
class Light : public Component {
 public:
  Color color = Color(1.0f, 0.97f, 0.92f, 1.0f);
  float intensity = 1.0f;  // multiplies color

  /// The light the renderer uses now, or nullptr (the default sun then).
  static Light* main();
  /// World direction the light travels in (unit).
  glm::vec3 direction() const;

  void OnEnable() override;
  void OnDisable() override;

  static constexpr auto Fields = std::tuple{Field("color", &Light::color), Field("intensity", &Light::intensity)};
};

}  // namespace engine
