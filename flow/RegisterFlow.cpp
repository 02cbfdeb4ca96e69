/*
 * Hands over two lambdas that look up PlayerMan and StoreMan only when they are called, so
 * registering here touches neither singleton.
 */
#include "flow/RegisterFlow.h"

#include "data/PlayerMan.h"
#include "flow/StoreMan.h"
#include "services/AppsMan.h"

void RegisterFlowComponents() {
  AppsMan::SetTitleRoute(
      AppName::Pomelix,
      {[] { return Pomelix::PlayerMan::Instance()->GetDiamonds(); },
       [](const std::string& rewardName, std::function<void(bool)> callback) {
         Pomelix::StoreMan::Instance()->CheckAndShowRewardVideo(rewardName, std::move(callback));
       }});
}
