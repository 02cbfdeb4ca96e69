/*
 * Fills the engine's component registries in two passes: the engine's own four groups without
 * condition, then the game's layers from a table, cut off at the layer asked for.
 */
#include "app/RegisterGame.h"

#include <utility>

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

void RegisterGame(GameLayer upTo) {
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterAudioComponents();
  // The game's layers in their order; data/ has no components and installs no hooks.
  using Register = void (*)();
  // Rows stand in call order, lowest layer first, so a layer's hooks go in after the components of
  // the layers below it.
  const std::pair<GameLayer, Register> layers[] = {
      {GameLayer::Shell, RegisterShellComponents},       {GameLayer::Presentation, RegisterPresentationComponents},
      {GameLayer::Services, RegisterServicesComponents}, {GameLayer::Flow, RegisterFlowComponents},
      {GameLayer::Gameplay, RegisterGameplayComponents}, {GameLayer::Screens, RegisterScreensComponents},
      {GameLayer::Boot, RegisterBootComponents},         {GameLayer::App, RegisterDemoComponents},
  };
  for (const auto& [layer, registerLayer] : layers) {
    // Compares by the order in which GameLayer declares its values: upTo = Data (3) runs Shell
    // (0), Presentation (1) and Services (2) and skips Flow (4) and above.
    if (layer <= upTo) registerLayer();
  }
}

}  // namespace pomelix_app
