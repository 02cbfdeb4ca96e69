/*
 * Keeps enabled lights in a shared RenderList, from which main() takes the first active one in
 * list order; direction() follows the object's forward axis.
 */
#include "engine/render/Light.h"

#include "engine/core/SceneObject.h"
#include "engine/render/detail/RenderList.h"

namespace engine {

Light* Light::main() {
  Light* found = nullptr;
  detail::RenderList<Light>::ForEach([&](Light& l) {
    if (!found && l.isActiveAndEnabled()) found = &l;
  });
  return found;
}

glm::vec3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() { detail::RenderList<Light>::Add(this); }
void Light::OnDisable() { detail::RenderList<Light>::Remove(this); }

}  // namespace engine
