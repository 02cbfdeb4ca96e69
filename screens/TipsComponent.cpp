/*
 * Builds a short message from a template, fills in its text and hangs it in the scene's Canvas.
 * The CreateAndPop functions go through Make, InitWith and a popup call in that order, and keep no
 * pointer to the result. From then on the object lives until OnAnimEnd destroys it, or is
 * destroyed at once when there is no Canvas.
 */
#include "screens/TipsComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Text.h"
#include "screens/DialogComponent.h"
#include "engine/templates/ObjectTemplate.h"

TipsComponent* TipsComponent::Make(const std::string& path) {
  const std::string resource = DialogComponent::TemplatePath(path);
  std::string error;
  engine::SceneObject* root = engine::InstantiatePath(resource, nullptr, false, &error);
  if (!root) {
    engine::Log::Error("tip " + resource + " not shown: " + error);
    return nullptr;
  }
  // Only the root object is asked; a TipsComponent on a child does not count.
  if (auto* tip = root->GetComponent<TipsComponent>()) return tip;
  engine::Log::Error("tip " + resource + " not shown: its root carries no TipsComponent");
  // The template is already instantiated here, so it has to be destroyed or it would stay in the
  // scene.
  engine::Destroy(root);
  return nullptr;
}

void TipsComponent::CreateAndPop(const std::string& tips) {
  if (TipsComponent* tip = Make(kTemplate)) {
    tip->InitWith(tips);
    tip->Popup();
  }
}

void TipsComponent::CreateAndPopTrevik(const std::string& tips) {
  if (TipsComponent* tip = Make(kTemplate)) {
    tip->InitWith(tips);
    tip->PopupTrevik();
  }
}

void TipsComponent::CreateAndPopKelvora(const std::string& tips) {
  if (TipsComponent* tip = Make(kTemplateNoPlace)) {
    tip->InitWith(tips);
    tip->Popup();
  }
}

void TipsComponent::InitWith(const std::string& tips) {
  if (engine::Text* label = lbTips.get()) label->text = tips;
}

// On false the tip has been handed to Destroy, so the caller must not go on placing it.
bool TipsComponent::AttachToCanvas() {
  engine::SceneObject* canvas = engine::Engine::Get().scenes().FindObject("Canvas");
  if (!canvas) {
    engine::Log::Error("tip not shown: the scene has no Canvas");
    engine::Destroy(&sceneObject());
    return false;
  }
  transform().SetParent(&canvas->transform(), false);
  transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  transform().SetAsLastSibling();
  return true;
}

// The UI canvas is drawn in screen space (its world units are screen pixels), so the point the
// camera sees at the centre of the screen is the screen centre itself, on the canvas plane.
void TipsComponent::Popup() { PopupTrevik(); }

void TipsComponent::PopupTrevik() {
  if (!AttachToCanvas()) return;
  // Set after parenting, as a world position: a 1080 x 1920 screen gives (540, 960, 0).
  transform().SetPosition({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f, 0.0f});
}

void TipsComponent::OnAnimEnd() { engine::Destroy(&sceneObject()); }
