/*
 * Keeps one native ad in step with a count of open dialogs, which two event handlers raise and
 * lower. OnStart subscribes them and shows the ad; OnDestroy removes the same event and method
 * pairs and takes the ad down.
 */
#include "services/NativeAdsComponent.h"

#include "services/AdsManager.h"
#include "shell/AppConstant.h"
#include "shell/TTEventDispatcher.h"

namespace {
constexpr const char* kPlacement = "ads";
}

void NativeAdsComponent::OnStart() {
  TTEventDispatcher::Instance()->AddEventListener(AppConstant::DialogClosed,
                                                  TTListenerSelector::Of(this, &NativeAdsComponent::DialogClosed));
  TTEventDispatcher::Instance()->AddEventListener(AppConstant::DialogPoped,
                                                  TTListenerSelector::Of(this, &NativeAdsComponent::DialogPoped));
  AdsManager::Instance()->ShowNativeAd(kPlacement, 0, offsetY);
}

void NativeAdsComponent::OnDestroy() {
  // At shutdown the managers may already be gone; making new ones then would outlive the engine.
  if (TTEventDispatcher::HasInstance()) {
    TTEventDispatcher* bus = TTEventDispatcher::Instance();
    bus->RemoveEventListener(AppConstant::DialogClosed, TTListenerSelector::Of(this, &NativeAdsComponent::DialogClosed));
    bus->RemoveEventListener(AppConstant::DialogPoped, TTListenerSelector::Of(this, &NativeAdsComponent::DialogPoped));
  }
  if (AdsManager::HasInstance()) AdsManager::Instance()->RemoveNativeAd(kPlacement);
}

void NativeAdsComponent::DialogPoped(TTEvent&) {
  ++popedCount;
  AdsManager::Instance()->RemoveNativeAd(kPlacement);
}

void NativeAdsComponent::DialogClosed(TTEvent&) {
  --popedCount;
  // Two dialogs popped and one closed leave 1, so the ad stays away; the second close gives 0 and
  // brings it back. Testing for <= 0 also covers a close whose pop came before this component was
  // listening, which takes the count to -1.
  if (popedCount <= 0) AdsManager::Instance()->ShowNativeAd(kPlacement, 0, offsetY);
}
