/*
 * Offers two ways out of a failed level: restart runs the stored callback, home loads the menu
 * scene without running it. The banner follows the component's lifetime.
 */
#include "screens/FailComponent.h"

#include "engine/core/Engine.h"
#include "services/AdsManager.h"
#include "shell/AppConstant.h"

void FailComponent::CreateAndPop(std::function<void()> reviveCallback) {
  FailComponent* dialog = Make<FailComponent>(kTemplate);
  if (!dialog) return;
  dialog->Init(std::move(reviveCallback));
  dialog->Popup();
}

void FailComponent::RestartClicked() {
  PlayButtonSound();
  // Moved to a local because Close destroys the dialog that holds it.
  std::function<void()> action = std::move(reviveCallback);
  reviveCallback = nullptr;
  Close();
  if (action) action();
}

void FailComponent::HomeClicked() {
  PlayButtonSound();
  Close();
  engine::Engine::Get().scenes().LoadScene(AppConstant::ScenePrefix + kMenuScene);
}

void FailComponent::OnStart() { AdsManager::Instance()->ShowBannerAd(AdsManager::kBannerPlacement); }

void FailComponent::OnDestroy() {
  // The ads manager may already be gone at shutdown.
  if (AdsManager::HasInstance()) AdsManager::Instance()->RemoveBannerAd(AdsManager::kBannerPlacement);
}
