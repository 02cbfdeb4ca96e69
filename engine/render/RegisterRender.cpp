/*
 * Ties each render component type to the text name it is registered under. A new component needs
 * its include and its own call here to join them. The names are plain strings, so renaming a class
 * does not change the name it is registered under.
 */
#include "engine/render/RegisterRender.h"

#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderCodecs.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/templates/Register.h"

namespace engine {

void RegisterRenderComponents() {
  RegisterComponent<MeshFilter>("MeshFilter");
  RegisterComponent<MeshRenderer>("MeshRenderer");
  RegisterComponent<Camera>("Camera");
  RegisterComponent<Light>("Light");
  RegisterComponent<RenderSettings>("RenderSettings");
  RegisterComponent<BlobShadow>("BlobShadow");
  RegisterComponent<TrailRenderer>("TrailRenderer");
  RegisterComponent<LineRenderer>("LineRenderer");
  RegisterComponent<ParticleSystem>("ParticleSystem");
}

}  // namespace engine
