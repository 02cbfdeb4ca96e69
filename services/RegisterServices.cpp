/*
 * Makes the service components known to the engine by name and fills the ServiceRequests hooks,
 * through which presentation code reaches the Java bridge and the diamond total without including
 * the services itself.
 */
#include "services/RegisterServices.h"

#include "engine/templates/Register.h"
#include "presentation/ServiceRequests.h"
#include "services/AndroidUtils.h"
#include "services/AppsMan.h"
#include "services/ImportComponent.h"
#include "services/NativeAdsComponent.h"
#include "services/NativeCallBack.h"
#include "services/PlayerOtherComponent.h"

void RegisterServicesComponents() {
  // The text is the name the component is registered under, so it has to match what templates and
  // scenes use.
  engine::RegisterComponent<NativeCallBack>("NativeCallBack");
  engine::RegisterComponent<NativeAdsComponent>("NativeAdsComponent");
  engine::RegisterComponent<ImportComponent>("ImportComponent");
  engine::RegisterComponent<PlayerOtherComponent>("PlayerOtherComponent");

  // Vibrations and device facts go through the one bridge to the Java side.
  ServiceRequests::callStatic = [](std::string_view method, const engine::NativeArgs& args) {
    // Each hook captures nothing and asks for the instance when it is called, so registering does
    // not itself need the managers and no pointer to them is held.
    AndroidUtils::Instance()->CallStatic(method, args);
  };
  ServiceRequests::callStaticReturnInt = [](std::string_view method, const engine::NativeArgs& args) {
    return AndroidUtils::Instance()->CallStaticReturnInt(method, args);
  };
  ServiceRequests::callStaticReturnStr = [](std::string_view method, const engine::NativeArgs& args) {
    return AndroidUtils::Instance()->CallStaticReturnStr(method, args);
  };
  ServiceRequests::diamonds = [] { return AppsMan::Instance()->GetDiamonds(); };
}
