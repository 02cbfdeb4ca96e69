/*
 * Carries the steps dialogs share: building the template, handing the root to the dialog manager
 * and closing it. Make calls MakeRoot first and turns to ReportMissingComponent only when the root
 * lacks the expected component.
 */
#include "screens/DialogComponent.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "presentation/AudioPlayer.h"
#include "shell/AppConstant.h"

// PopupOptions is virtual, so a derived dialog can change its options without overriding Popup.
void DialogComponent::Popup() { DialogManager::Instance()->Popup(&sceneObject(), PopupOptions()); }

void DialogComponent::Close() { DialogManager::Instance()->Close(&sceneObject()); }

std::string DialogComponent::TemplatePath(const std::string& path, bool withGamePrefix) {
  return withGamePrefix ? AppConstant::GamePrefix + path : path;
}

void DialogComponent::PlayButtonSound() { AudioPlayer::Instance()->PlayEffectByKey("button"); }

engine::SceneObject* DialogComponent::MakeRoot(const std::string& resourcePath) {
  std::string error;
  engine::SceneObject* root = engine::InstantiatePath(resourcePath, nullptr, false, &error);
  if (!root) engine::Log::Error("dialog " + resourcePath + " not shown: " + error);
  return root;
}

void DialogComponent::ReportMissingComponent(engine::SceneObject* root, const std::string& resourcePath) {
  engine::Log::Error("dialog " + resourcePath + " not shown: its root " + root->name +
                     " carries no dialog component of the expected type");
  // Make returns null in this case, so the caller gets no handle to the root and it is destroyed
  // here, after its name has been logged.
  engine::Destroy(root);
}
