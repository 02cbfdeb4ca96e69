/*
 * Ties each component class to the text name it is registered under. The names are plain strings,
 * so renaming a class does not change the name that templates and scenes use.
 */
#include "services/RegisterServices.h"

#include "engine/templates/Register.h"
#include "services/ImportComponent.h"
#include "services/NativeAdsComponent.h"
#include "services/NativeCallBack.h"
#include "services/PlayerOtherComponent.h"

void RegisterServicesComponents() {
  engine::RegisterComponent<NativeCallBack>("NativeCallBack");
  engine::RegisterComponent<NativeAdsComponent>("NativeAdsComponent");
  engine::RegisterComponent<ImportComponent>("ImportComponent");
  engine::RegisterComponent<PlayerOtherComponent>("PlayerOtherComponent");
}
