/*
 * Puts a look's materials onto the fixed world objects and then recolours the scene's sun. A look
 * sets only what it carries: unset materials and a negative sun intensity are skipped silently,
 * while a wanted object that the scene lacks is reported and left out.
 */
#include "gameplay/LevelLook.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace Pomelix {

void LevelLook::OnCreate() {
  Apply("World/Track", {ground, trackSide});
  Apply("World/Kerbs", {kerb});
  Apply("World/Sea", {surround});
  if (sunIntensity >= 0) {
    engine::SceneObject* sun = engine::Engine::Get().scenes().FindObject("Sun");
    engine::Light* light = sun ? sun->GetComponent<engine::Light>() : nullptr;
    if (!light) {
      engine::Log::Warn("LevelLook " + look + ": the scene has no Sun light; it keeps its light");
      return;
    }
    light->color = sunColor;
    light->intensity = sunIntensity;
  }
}

void LevelLook::Apply(const char* path, std::initializer_list<std::shared_ptr<engine::Material>> materials) const {
  bool any = false;
  for (const auto& m : materials) any |= m != nullptr;
  if (!any) return;
  engine::SceneObject* o = engine::Engine::Get().scenes().FindObject(path);
  engine::MeshRenderer* renderer = o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!renderer) {
    engine::Log::Warn("LevelLook " + look + ": the scene has no renderer at " + path + "; it keeps its look");
    return;
  }
  // The index counts unset entries too, so {null, trackSide} still puts trackSide in slot 1.
  // Materials beyond the renderer's slots are dropped.
  size_t i = 0;
  for (const auto& m : materials) {
    if (m && i < renderer->materials.size()) renderer->materials[i] = m;
    ++i;
  }
}

}  // namespace Pomelix
