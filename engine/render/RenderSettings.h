#pragma once
// [SECTION] RenderSettings: the scene's look (ambient, rim, sky gradient, fog), placed in a scene
// as a component; the renderer uses the one enabled last, else Environment's defaults (so a look
// that comes with a level covers the scene's own for as long as it lives).

#include <tuple>

#include "engine/core/Component.h"
#include "engine/render/Environment.h"
#include "engine/templates/Field.h"

namespace engine {

/// Carries an Environment in a scene file (its fields under the same names).
class RenderSettings : public Component, public Environment {
 public:
  /// The environment in use: the RenderSettings enabled last, else the defaults.
  static const Environment& Current();

  void OnEnable() override;
  void OnDisable() override;

  static constexpr auto Fields = std::tuple{
      Field("ambientSkyColor", &RenderSettings::ambientSkyColor),
      Field("ambientGroundColor", &RenderSettings::ambientGroundColor),
      Field("ambientIntensity", &RenderSettings::ambientIntensity),
      Field("rimColor", &RenderSettings::rimColor),
      Field("rimPower", &RenderSettings::rimPower),
      Field("rimIntensity", &RenderSettings::rimIntensity),
      Field("skyTopColor", &RenderSettings::skyTopColor),
      Field("skyHorizonColor", &RenderSettings::skyHorizonColor),
      Field("skyBottomColor", &RenderSettings::skyBottomColor),
      Field("fog", &RenderSettings::fog),
      Field("fogColor", &RenderSettings::fogColor),
      Field("fogStartDistance", &RenderSettings::fogStartDistance),
      Field("fogEndDistance", &RenderSettings::fogEndDistance)};
};

}  // namespace engine
