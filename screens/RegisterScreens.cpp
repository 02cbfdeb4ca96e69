/*
 * Connects the dialogs to the code that opens them without knowing their classes.
 * RegisterScreensComponents ties component types to their names, gives DialogButton its openers by
 * name, and ends by filling the static ScreenRequests hooks through RouteScreenRequests. A request
 * then runs a small lambda that passes its arguments on to the dialog's CreateAndPop, while the
 * query hooks look at the DialogManager's stack. Nothing is opened during registration; the
 * lambdas do their work when they are called.
 */
#include "screens/RegisterScreens.h"

// The field codecs need the complete types of the referenced components and assets.
#include "data/ScreenArt.h"
#include "engine/core/SceneObject.h"
#include "engine/render/TrailRenderer.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Register.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "flow/ScreenRequests.h"
#include "screens/DialogButton.h"
#include "screens/DialogManager.h"
#include "screens/FailComponent.h"
#include "screens/GetItem3DComponent.h"
#include "screens/GetItemComponent.h"
#include "screens/HelpComponent.h"
#include "screens/LackDiamondsComponent.h"
#include "screens/LuckySpinComponent.h"
#include "screens/NewbieComponent.h"
#include "screens/NoticeComponent.h"
#include "screens/PauseComponent.h"
#include "screens/PomelixBoxComponent.h"
#include "screens/PomelixBoxItemComponent.h"
#include "screens/PomelixDailyBonusComponent.h"
#include "screens/PomelixDailyBonusItemComponent.h"
#include "screens/PomelixDebugComponent.h"
#include "screens/PomelixGetSkinComponent.h"
#include "screens/PomelixMysteryComponent.h"
#include "screens/PomelixResultComponent.h"
#include "screens/PomelixSkinItemComponent.h"
#include "screens/PomelixSkinPageComponent.h"
#include "screens/PomelixStoreComponent.h"
#include "screens/PomelixWheelComponent.h"
#include "screens/ReviveComponent.h"
#include "screens/SettingComponent.h"
#include "screens/TipsComponent.h"
#include "screens/Wheel.h"

namespace {

// The component T of the top dialog, or nullptr.
template <class T>
T* OnTop() {
  // The stack is tested for empty first because back() on an empty vector is undefined. The last
  // entry counts as the top dialog, so a T lying beneath another dialog is not found and the
  // result is nullptr.
  DialogManager* dialogs = DialogManager::Instance();
  engine::SceneObject* top = dialogs->dialogStack.empty() ? nullptr : dialogs->dialogStack.back().get();
  return top ? top->GetComponent<T>() : nullptr;
}

// Assigns the hooks, replacing whatever they held. RegisterScreens2Components later wraps
// hasDialog, so running this again after it would drop that wrapper.
void RouteScreenRequests() {
  using Pomelix::ScreenRequests;
  // The parameters mirror CreateAndPop one for one. level and goldCount are both int, so swapping
  // them would still compile. The callback arrives by value and is moved on, which spares a second
  // copy.
  ScreenRequests::result = [](bool success, int level, int goldCount, float rewardMulti,
                              std::function<void(bool)> closeCallback) {
    Pomelix::PomelixResultComponent::CreateAndPop(success, level, goldCount, rewardMulti, std::move(closeCallback));
  };
  ScreenRequests::noticeYes = [](const std::string& info, std::function<void()> okAction) {
    NoticeComponent::CreateAndPopYes(info, std::move(okAction));
  };
  ScreenRequests::setting = [] { SettingComponent::CreateAndPop(); };
  // Opens the same store as the "SkinView" opener below, so a change to how the store is opened
  // has to be made in both places.
  ScreenRequests::store = [] { Pomelix::PomelixStoreComponent::CreateAndPop(); };
  ScreenRequests::debug = [] { Pomelix::PomelixDebugComponent::CreateAndPop(); };
  ScreenRequests::itemDialog = [](engine::SpritePtr sprite, const std::string& count,
                                  std::function<void(bool)> endAction) {
    GetItemComponent::CreateAndPop(std::move(sprite), count, std::move(endAction));
  };
  // Four of the arguments are strings (desc, buttonDesc, rewardName, audioName), and the compiler
  // would not notice two of them trading places; keep the order in step with CreateAndPopWatchAds.
  ScreenRequests::watchAdsDialog = [](engine::SpritePtr sprite, const std::string& desc, const std::string& buttonDesc,
                                      float spriteScale, const std::string& rewardName,
                                      std::function<void(bool)> endAction, const std::string& audioName) {
    GetItemComponent::CreateAndPopWatchAds(std::move(sprite), desc, buttonDesc, spriteScale, rewardName,
                                           std::move(endAction), audioName);
  };
  ScreenRequests::slotView = [](int multi, const std::array<int, 2>& range, std::function<void()> endCallback) {
    LuckySpinComponent::CreateAndPop(multi, range, std::move(endCallback));
  };
  ScreenRequests::dailyBonus = [] { Pomelix::PomelixDailyBonusComponent::CreateAndPop(); };
  ScreenRequests::chestRoom = [](std::function<void()> closeAction) {
    Pomelix::PomelixBoxComponent::CreateAndPop(std::move(closeAction));
  };
  // spinAction runs at the start of each spin, and the first spin starts inside CreateAndPop, so
  // with rows in the wheel table it has already run when this hook returns. closeAction gets true
  // if a reward was shown, and false if none was or the dialog could not be made.
  ScreenRequests::wheel = [](std::function<void()> spinAction, std::function<void(bool)> closeAction) {
    Pomelix::PomelixWheelComponent::CreateAndPop(std::move(spinAction), std::move(closeAction));
  };
  // Acts on whatever dialog is on top at the moment of the call, so the item dialog has to be open
  // before this is used. With another dialog on top, or none, the request does nothing.
  ScreenRequests::showSkinOnTop = [](const Pomelix::SkinConfig& skin) {
    if (GetItemComponent* item = OnTop<GetItemComponent>()) ScreenArt::ShowSkin(item->itemImage.get(), skin);
  };
  // The manager is fetched inside the lambda, so the answer reflects the stack at the time of
  // asking and not at registration.
  ScreenRequests::hasDialog = [] { return DialogManager::Instance()->HasDialog(); };
  // The component pointer serves just as a yes or no here; a chest room covered by another dialog
  // gives false.
  ScreenRequests::chestRoomOnTop = [] { return OnTop<Pomelix::PomelixBoxComponent>() != nullptr; };
}

}  // namespace

void RegisterScreensComponents() {
  // The string is the key and is independent of the C++ type, so renaming a class must leave it
  // alone unless the templates change too.
  engine::RegisterComponent<NoticeComponent>("NoticeComponent");
  engine::RegisterComponent<TipsComponent>("TipsComponent");
  engine::RegisterComponent<GetItemComponent>("GetItemComponent");
  engine::RegisterComponent<GetItem3DComponent>("GetItem3DComponent");
  engine::RegisterComponent<LuckySpinComponent>("LuckySpinComponent");
  // Lives in the global namespace despite its prefix, so it takes no Pomelix:: qualifier, unlike
  // its neighbours.
  engine::RegisterComponent<PomelixMysteryComponent>("PomelixMysteryComponent");
  engine::RegisterComponent<Pomelix::PomelixResultComponent>("PomelixResultComponent");
  engine::RegisterComponent<Pomelix::PomelixStoreComponent>("PomelixStoreComponent");
  engine::RegisterComponent<Pomelix::PomelixSkinPageComponent>("PomelixSkinPageComponent");
  engine::RegisterComponent<Pomelix::PomelixSkinItemComponent>("PomelixSkinItemComponent");
  engine::RegisterComponent<Pomelix::PomelixGetSkinComponent>("PomelixGetSkinComponent");
  engine::RegisterComponent<Pomelix::PomelixBoxComponent>("PomelixBoxComponent");
  engine::RegisterComponent<Pomelix::PomelixBoxItemComponent>("PomelixBoxItemComponent");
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
  engine::RegisterComponent<DialogButton>("DialogButton");

  // The dialogs a template's button may open by name (DialogButton), those without arguments.
  DialogButton::RegisterOpener("SettingView", [] { SettingComponent::CreateAndPop(); });
  DialogButton::RegisterOpener("HelpView", [] { HelpComponent::CreateAndPop(); });
  DialogButton::RegisterOpener("NewbieView", [] { NewbieComponent::CreateAndPop(); });
  // The key need not resemble the class name: "DailyRewardView" opens the daily bonus dialog.
  // Openers take no arguments, so a dialog that needs callbacks, such as the wheel, is reached
  // through ScreenRequests instead.
  DialogButton::RegisterOpener("DailyRewardView", [] { Pomelix::PomelixDailyBonusComponent::CreateAndPop(); });
  DialogButton::RegisterOpener("SkinView", [] { Pomelix::PomelixStoreComponent::CreateAndPop(); });
  DialogButton::RegisterOpener("DebugView", [] { Pomelix::PomelixDebugComponent::CreateAndPop(); });
  RouteScreenRequests();
}
