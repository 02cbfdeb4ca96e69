#pragma once
// [SECTION] LevelLook: a level's own look of the world (track, kerbs, the land or water around).

#include <memory>
#include <string>
#include <tuple>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// Placed in a level template (its "Look" child, beside the look's RenderSettings): when created
/// it gives the game scene's world objects the look's materials and its sun's light. A material
/// left unset keeps the scene's own. The ground material must be one of the level view's
/// holeMaterials, or the holes would not open in it.
class LevelLook : public engine::Component {
 public:
  std::string look;                                   // the look's name ("orchard", "beach", ...)
  std::shared_ptr<engine::Material> ground;           // "World/Track" submesh 0: the ground with the holes
  std::shared_ptr<engine::Material> trackSide;        // "World/Track" submesh 1: the slab's sides
  std::shared_ptr<engine::Material> kerb;             // "World/Kerbs"
  std::shared_ptr<engine::Material> surround;         // "World/Sea": what lies around the track
  engine::Color sunColor = engine::Color(1, 1, 1, 1);  // the scene's "Sun" light
  float sunIntensity = -1;                             // the sun's intensity; below 0 keeps the scene's light

  void OnCreate() override;

  static constexpr auto Fields = std::tuple{
      engine::Field("look", &LevelLook::look), engine::Field("ground", &LevelLook::ground),
      engine::Field("trackSide", &LevelLook::trackSide), engine::Field("kerb", &LevelLook::kerb),
      engine::Field("surround", &LevelLook::surround), engine::Field("sunColor", &LevelLook::sunColor),
      engine::Field("sunIntensity", &LevelLook::sunIntensity)};

 private:
  /// Sets the materials of the renderer on the scene object at path that are given (non-null).
  void Apply(const char* path, std::initializer_list<std::shared_ptr<engine::Material>> materials) const;
};

}  // namespace Pomelix
