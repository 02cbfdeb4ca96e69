/*
 * Carries a dialog between its template and the manager: MakeRoot instantiates it, and Popup and
 * Close pass its root object to DialogManager. A back press that the manager forwards becomes a
 * click on one of the dialog's own buttons, so it runs the same handler as a tap.
 */
#include "screens/DialogComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"
#include "engine/templates/ObjectTemplate.h"
#include "presentation/AudioPlayer.h"
#include "shell/AppConstant.h"

void DialogComponent::Popup() { DialogManager::Instance()->Popup(&sceneObject(), PopupOptions()); }

void DialogComponent::Close() { DialogManager::Instance()->Close(&sceneObject()); }

namespace {

// Depth-first search below from, which is not tested itself. An inactive or destroyed child hides
// its whole subtree, so a button inside a hidden panel is not picked.
engine::SceneObject* FindActive(engine::Transform& from, const std::string& name) {
  for (engine::Transform* child : from.children()) {
    engine::SceneObject& o = child->sceneObject();
    if (!o.IsAlive() || !o.activeSelf()) continue;
    if (o.name == name) return &o;
    if (engine::SceneObject* deeper = FindActive(*child, name)) return deeper;
  }
  return nullptr;
}

}  // namespace

bool DialogComponent::OnBack() {
  // The order of the names is their priority: the first one found active decides, and a failed
  // click on it ends the search.
  for (const std::string& name : BackButtonNames()) {
    engine::SceneObject* button = FindActive(transform(), name);
    if (!button) continue;
    auto* ui = engine::Engine::Get().GetSystem<engine::UiSystem>();
    // This text is logged when ui is null, because Click then never runs to replace it.
    std::string error = "no UI system";
    if (ui && ui->Click(button->Path(), &error)) return true;
    engine::Log::Warn("back on " + sceneObject().name + ": " + error);
    return false;
  }
  engine::Log::Info("back on " + sceneObject().name + ": no close button; it stays open");
  return false;
}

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
  // The root already exists without a parent, so it is destroyed here rather than left behind in
  // the scene.
  engine::Destroy(root);
}
