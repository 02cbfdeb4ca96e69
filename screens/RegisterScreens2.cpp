/*
 * Adds the menu component to the registered names and puts a layer over the dialog query used by
 * the level view. The settings and debug hooks are simply assigned, but hasDialog is wrapped
 * around the hook already installed, so RegisterScreensComponents has to run first. In the other
 * order its plain hook would replace the wrapper.
 */
#include "screens/RegisterScreens2.h"

// The field codecs need the complete types of the referenced components.
#include "engine/core/SceneObject.h"
#include "engine/render/TrailRenderer.h"
#include "engine/templates/Register.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "flow/PopupMan.h"
#include "gameplay/ScreenRequests.h"
#include "screens/FailComponent.h"
#include "screens/HelpComponent.h"
#include "screens/LackDiamondsComponent.h"
#include "screens/NewbieComponent.h"
#include "screens/PauseComponent.h"
#include "screens/PomelixDailyBonusComponent.h"
#include "screens/PomelixDailyBonusItemComponent.h"
#include "screens/PomelixDebugComponent.h"
#include "screens/PomelixMenuComponent.h"
#include "screens/PomelixWheelComponent.h"
#include "screens/ReviveComponent.h"
#include "screens/SettingComponent.h"
#include "screens/Wheel.h"

void RegisterScreens2Components() {
  engine::RegisterComponent<Wheel>("Wheel");
  engine::RegisterComponent<Pomelix::PomelixWheelComponent>("PomelixWheelComponent");
  engine::RegisterComponent<Pomelix::PomelixDailyBonusComponent>("PomelixDailyBonusComponent");
  engine::RegisterComponent<Pomelix::PomelixDailyBonusItemComponent>("PomelixDailyBonusItemComponent");
  engine::RegisterComponent<ReviveComponent>("ReviveComponent");
  engine::RegisterComponent<PauseComponent>("PauseComponent");
  engine::RegisterComponent<FailComponent>("FailComponent");
  engine::RegisterComponent<HelpComponent>("HelpComponent");
  engine::RegisterComponent<NewbieComponent>("NewbieComponent");
  engine::RegisterComponent<SettingComponent>("SettingComponent");
  engine::RegisterComponent<LackDiamondsComponent>("LackDiamondsComponent");
  engine::RegisterComponent<Pomelix::PomelixDebugComponent>("PomelixDebugComponent");
  // The one name in this list that RegisterScreensComponents does not register, so templates using
  // it depend on this function having run.
  engine::RegisterComponent<Pomelix::PomelixMenuComponent>("PomelixMenuComponent");

  using Pomelix::ScreenRequests;
  ScreenRequests::setting = [] { SettingComponent::CreateAndPop(); };
  ScreenRequests::debug = [] { Pomelix::PomelixDebugComponent::CreateAndPop(); };
  // The level view asks every frame whether a dialog is open; asking also makes sure the
  // automatic popups exist, so they watch the first level of a run too.
  ScreenRequests::hasDialog = [inner = ScreenRequests::hasDialog] {
    Pomelix::PopupMan::Instance();
    // inner is a copy of the earlier hook, captured before the assignment, so the call does not
    // recurse into this lambda. If no hook was installed, the answer is false.
    return inner ? inner() : false;
  };
}
