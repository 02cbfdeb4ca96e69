#include "screens/RegisterScreens.h"

// The field codecs need the complete types of the referenced components and assets.
#include "engine/core/SceneObject.h"
#include "engine/templates/Register.h"
#include "engine/ui/Text.h"
#include "gameplay/ScreenRequests.h"
#include "screens/DialogManager.h"
#include "screens/NoticeComponent.h"
#include "screens/TipsComponent.h"

void RegisterScreensComponents() {
  engine::RegisterComponent<NoticeComponent>("NoticeComponent");
  engine::RegisterComponent<TipsComponent>("TipsComponent");

  using Pomelix::ScreenRequests;
  ScreenRequests::noticeYes = [](const std::string& info, std::function<void()> okAction) {
    NoticeComponent::CreateAndPopYes(info, std::move(okAction));
  };
  ScreenRequests::hasDialog = [] { return DialogManager::Instance()->HasDialog(); };
}
