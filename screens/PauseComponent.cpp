/*
 * Pauses play with three ways out. Resume and restart run the caller's action and then close,
 * while home closes first and loads another scene without running either action. The bottom banner
 * is shown in OnStart and removed in OnDestroy.
 */
#include "screens/PauseComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "services/AdsManager.h"

void PauseComponent::CreateAndPop(std::function<void()> resume, std::function<void()> restart) {
  PauseComponent* dialog = Make<PauseComponent>(kTemplate);
  if (!dialog) return;
  dialog->InitWith(std::move(resume), std::move(restart));
  dialog->Popup();
}

void PauseComponent::InitWith(std::function<void()> resume, std::function<void()> restart) {
  resumeAction = std::move(resume);
  restartAction = std::move(restart);
}

void PauseComponent::ResumeClicked() {
  PlayButtonSound();
  // The local copy keeps the callable alive while it runs, even if resumeAction is replaced
  // meanwhile.
  std::function<void()> action = resumeAction;
  if (action) action();
  Close();
}

void PauseComponent::RestartClicked() {
  PlayButtonSound();
  std::function<void()> action = restartAction;
  if (action) action();
  Close();
}

void PauseComponent::HomeClicked() {
  PlayButtonSound();
  Close();
  // The time scale is global, so a changed one would otherwise carry over into the home scene.
  engine::Time::SetTimeScale(1);
  engine::Engine::Get().scenes().LoadScene(kHomeScene);
}

void PauseComponent::OnStart() { AdsManager::Instance()->ShowBannerAd(AdsManager::kBannerPlacement); }

void PauseComponent::OnDestroy() {
  if (AdsManager::HasInstance()) AdsManager::Instance()->RemoveBannerAd(AdsManager::kBannerPlacement);
}
