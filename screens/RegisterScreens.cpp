#include "screens/RegisterScreens.h"

// The field codecs need the complete types of the referenced components and assets.
#include "engine/core/SceneObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Register.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/Text.h"
#include "flow/ScreenRequests.h"
#include "screens/DialogManager.h"
#include "screens/GetItem3DComponent.h"
#include "screens/GetItemComponent.h"
#include "screens/LuckySpinComponent.h"
#include "screens/NoticeComponent.h"
#include "screens/PomelixBoxComponent.h"
#include "screens/PomelixBoxItemComponent.h"
#include "screens/PomelixGetSkinComponent.h"
#include "screens/PomelixMysteryComponent.h"
#include "screens/PomelixResultComponent.h"
#include "screens/PomelixSkinItemComponent.h"
#include "screens/PomelixSkinPageComponent.h"
#include "screens/PomelixStoreComponent.h"
#include "screens/TipsComponent.h"

void RegisterScreensComponents() {
  engine::RegisterComponent<NoticeComponent>("NoticeComponent");
  engine::RegisterComponent<TipsComponent>("TipsComponent");
  engine::RegisterComponent<GetItemComponent>("GetItemComponent");
  engine::RegisterComponent<GetItem3DComponent>("GetItem3DComponent");
  engine::RegisterComponent<LuckySpinComponent>("LuckySpinComponent");
  engine::RegisterComponent<PomelixMysteryComponent>("PomelixMysteryComponent");
  engine::RegisterComponent<Pomelix::PomelixResultComponent>("PomelixResultComponent");
  engine::RegisterComponent<Pomelix::PomelixStoreComponent>("PomelixStoreComponent");
  engine::RegisterComponent<Pomelix::PomelixSkinPageComponent>("PomelixSkinPageComponent");
  engine::RegisterComponent<Pomelix::PomelixSkinItemComponent>("PomelixSkinItemComponent");
  engine::RegisterComponent<Pomelix::PomelixGetSkinComponent>("PomelixGetSkinComponent");
  engine::RegisterComponent<Pomelix::PomelixBoxComponent>("PomelixBoxComponent");
  engine::RegisterComponent<Pomelix::PomelixBoxItemComponent>("PomelixBoxItemComponent");

  using Pomelix::ScreenRequests;
  ScreenRequests::result = [](bool success, int level, int goldCount, float rewardMulti,
                              std::function<void(bool)> closeCallback) {
    Pomelix::PomelixResultComponent::CreateAndPop(success, level, goldCount, rewardMulti, std::move(closeCallback));
  };
  ScreenRequests::noticeYes = [](const std::string& info, std::function<void()> okAction) {
    NoticeComponent::CreateAndPopYes(info, std::move(okAction));
  };
  ScreenRequests::store = [] { Pomelix::PomelixStoreComponent::CreateAndPop(); };
  ScreenRequests::hasDialog = [] { return DialogManager::Instance()->HasDialog(); };
}
