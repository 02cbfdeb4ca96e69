/*
 * Binds each shell component class to the string it is registered under, one template call per
 * class. The two are written separately, so renaming a class leaves its registered name unchanged
 * until the string is edited too.
 */
#include "shell/RegisterShell.h"

#include "engine/templates/Register.h"
#include "shell/BackComponent.h"
#include "shell/ClearPlayerPreb.h"
#include "shell/DelayedCall.h"
#include "shell/GamePrepare.h"
#include "shell/LoadingResourcesScene.h"
#include "shell/LoadingScene.h"
#include "shell/TitleButton.h"

void RegisterShellComponents() {
  engine::RegisterComponent<GamePrepare>("GamePrepare");
  engine::RegisterComponent<LoadingScene>("LoadingScene");
  engine::RegisterComponent<LoadingResourcesScene>("LoadingResourcesScene");
  engine::RegisterComponent<BackComponent>("BackComponent");
  engine::RegisterComponent<ClearPlayerPreb>("ClearPlayerPreb");
  engine::RegisterComponent<DelayedCall>("DelayedCall");
  engine::RegisterComponent<TitleButton>("TitleButton");
}
