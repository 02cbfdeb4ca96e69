#include "engine/render/RenderSettings.h"

#include "engine/render/detail/RenderList.h"

namespace engine {

const Environment& RenderSettings::Current() {
  static const Environment defaults;
  const Environment* found = nullptr;
  // The list is in the order of enabling: the last one wins.
  detail::RenderList<RenderSettings>::ForEach([&](RenderSettings& s) {
    if (s.isActiveAndEnabled()) found = &s;
  });
  return found ? *found : defaults;
}

void RenderSettings::OnEnable() { detail::RenderList<RenderSettings>::Add(this); }
void RenderSettings::OnDisable() { detail::RenderList<RenderSettings>::Remove(this); }

}  // namespace engine
