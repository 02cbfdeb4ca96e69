#pragma once
// [SECTION] Registration of the audio module's components.

namespace engine {

/// Registers AudioSource with the component registry (templates refer to it by that name).
void RegisterAudioComponents();

}  // namespace engine
