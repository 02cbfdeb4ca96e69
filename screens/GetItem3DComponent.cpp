/*
 * Shows a reward with a 3D model and runs the caller's action once the player confirms.
 * CreateAndPop fills the dialog through InitWith before Popup shows it, and OkClicked closes it
 * before running the action.
 */
#include "screens/GetItem3DComponent.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "presentation/AudioPlayer.h"
#include "services/AdsManager.h"

void GetItem3DComponent::CreateAndPop(std::shared_ptr<engine::Material> material, int count,
                                      std::function<void()> endAction) {
  GetItem3DComponent* dialog = Make<GetItem3DComponent>(kTemplate);
  if (!dialog) {
    // Without a dialog there is no button to run the action, so it runs at once.
    if (endAction) endAction();
    return;
  }
  dialog->InitWith(std::move(material), count, std::move(endAction));
  dialog->Popup();
}

void GetItem3DComponent::InitWith(std::shared_ptr<engine::Material> material, int count, std::function<void()> action) {
  endAction = std::move(action);
  if (engine::Text* label = itemCount.get()) label->text = "+" + std::to_string(count);
  engine::SceneObject* model = itemImage.get();
  // A missing label or renderer does not stop the dialog: it still opens, so the action can still
  // be reached through Ok.
  engine::MeshRenderer* renderer = model ? model->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
  if (renderer) {
    renderer->SetMaterial(std::move(material));
  } else {
    engine::Log::Warn("3D item dialog: itemImage has no renderer; the material is not shown");
  }
  AudioPlayer::Instance()->PlayEffectByKey("get_items");
}

void GetItem3DComponent::OkClicked() {
  PlayButtonSound();
  // Taken out before Close destroys the dialog; clearing the member keeps a second click from
  // running the action again.
  std::function<void()> action = std::move(endAction);
  endAction = nullptr;
  Close();
  if (action) action();
}

void GetItem3DComponent::OnStart() { AdsManager::Instance()->ShowBannerAd(AdsManager::kBannerPlacement); }

void GetItem3DComponent::OnDestroy() {
  if (AdsManager::HasInstance()) AdsManager::Instance()->RemoveBannerAd(AdsManager::kBannerPlacement);
}
