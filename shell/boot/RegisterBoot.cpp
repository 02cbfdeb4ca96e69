/*
 * Ties the component classes of the boot scenes and the title menu to the string names they are
 * registered under, one call per class.
 */
#include "shell/boot/RegisterBoot.h"

#include "engine/templates/Register.h"
#include "shell/boot/BackComponent.h"
#include "shell/boot/GamePrepare.h"
#include "shell/boot/LoadingResourcesScene.h"
#include "shell/boot/LoadingScene.h"
#include "shell/boot/PomelixMenuComponent.h"
#include "shell/boot/TitleButton.h"

void RegisterBootComponents() {
  engine::RegisterComponent<GamePrepare>("GamePrepare");
  engine::RegisterComponent<LoadingScene>("LoadingScene");
  engine::RegisterComponent<LoadingResourcesScene>("LoadingResourcesScene");
  engine::RegisterComponent<BackComponent>("BackComponent");
  engine::RegisterComponent<TitleButton>("TitleButton");
  // The registered name leaves out the namespace that the C++ type carries.
  engine::RegisterComponent<Pomelix::PomelixMenuComponent>("PomelixMenuComponent");
}
