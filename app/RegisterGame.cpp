#include "app/RegisterGame.h"

#include "app/DemoComponents.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/RegisterUi.h"
#include "flow/RegisterFlow.h"
#include "gameplay/RegisterGameplay.h"
#include "presentation/RegisterPresentation.h"
#include "screens/RegisterScreens.h"
#include "services/RegisterServices.h"
#include "shell/RegisterShell.h"
#include "shell/boot/RegisterBoot.h"

namespace pomelix_app {

void RegisterGame() {
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterAudioComponents();
  // The game's layers in their order (data/ has no components and installs no hooks).
  RegisterShellComponents();
  RegisterPresentationComponents();
  RegisterServicesComponents();
  RegisterFlowComponents();
  RegisterGameplayComponents();
  RegisterScreensComponents();
  RegisterBootComponents();
  RegisterDemoComponents();
}

}  // namespace pomelix_app
