#include "shell/RegisterShell.h"

#include "engine/templates/Register.h"
#include "shell/boot/BackComponent.h"
#include "shell/ClearPlayerPreb.h"
#include "shell/DelayedCall.h"
#include "shell/boot/GamePrepare.h"
#include "shell/boot/LoadingResourcesScene.h"
#include "shell/boot/LoadingScene.h"
#include "shell/boot/TitleButton.h"

void RegisterShellComponents() {
  engine::RegisterComponent<GamePrepare>("GamePrepare");
  engine::RegisterComponent<LoadingScene>("LoadingScene");
  engine::RegisterComponent<LoadingResourcesScene>("LoadingResourcesScene");
  engine::RegisterComponent<BackComponent>("BackComponent");
  engine::RegisterComponent<ClearPlayerPreb>("ClearPlayerPreb");
  engine::RegisterComponent<DelayedCall>("DelayedCall");
  engine::RegisterComponent<TitleButton>("TitleButton");
}
