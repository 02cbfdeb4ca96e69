/*
 * Registers AudioSource as a component under the name "AudioSource".
 */
#include "engine/audio/RegisterAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/templates/Register.h"

namespace engine {

void RegisterAudioComponents() { RegisterComponent<AudioSource>("AudioSource"); }

}  // namespace engine
