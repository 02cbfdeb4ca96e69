/*
 * Keeps the open dialogs in a stack and mirrors it in the sibling order under the canvas: the
 * overlay second to last, the top dialog last. Popup pushes and opens a dialog, Close removes one,
 * announces it and then moves or destroys the overlay, and Update hands a back press to the top
 * dialog. Entries are Refs that turn empty when their object is destroyed, so DropDestroyed runs
 * before the top is relied on. Event listeners may call back into the manager.
 */
#include "screens/DialogManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StateDump.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "screens/DialogComponent.h"
#include "shell/AppConstant.h"
#include "shell/TTEventDispatcher.h"

namespace {

constexpr const char* kCanvasName = "Canvas";
constexpr const char* kOverlayName = "OverLay";

// Looked up on each call, because the manager outlives scenes and a stored canvas would go with
// its scene.
engine::SceneObject* FindCanvas() { return engine::Engine::Get().scenes().FindObject(kCanvasName); }

bool Has(const DialogManager::PopupParam& param, const char* key) { return param.find(key) != param.end(); }

}  // namespace

void DialogManager::SingletonInit() {
  engine::StateDump::Register("dialogs", [] {
    // Without a manager the dump still gets valid JSON, an empty list.
    if (!DialogManager::HasInstance()) return std::string("[]");
    return nlohmann::json(DialogManager::Instance()->DialogNames()).dump();
  });
}

void DialogManager::Update() {
  if (!engine::Input::backPressed()) return;
  DropDestroyed();
  engine::SceneObject* top = dialogStack.empty() ? nullptr : dialogStack.back().get();
  auto* dialog = top ? top->GetComponent<DialogComponent>() : nullptr;
  // The press is consumed only when a dialog is there to take it; otherwise it stays available to
  // other readers. It counts as consumed even if OnBack returns false, so back does not act on
  // something behind a dialog that stays open.
  if (dialog && engine::Input::ConsumeBack()) dialog->OnBack();
}

void DialogManager::OnDestroy() {
  // Only the current instance unregisters; a duplicate being destroyed would otherwise remove the
  // live manager's entry.
  if (_instance.get() == this) engine::StateDump::Unregister("dialogs");
}

void DialogManager::Popup(engine::SceneObject* dlg, const PopupParam& param) {
  if (!dlg) {
    engine::Log::Error("DialogManager.Popup: no dialog given");
    return;
  }
  if (!FindCanvas()) {
    engine::Log::Error("DialogManager.Popup: the scene " + engine::Engine::Get().scenes().activeScene().name() +
                       " has no Canvas; dialog " + dlg->name + " not shown");
    // Popup owns dlg from the call on, even on failure, so a caller must not use it afterwards
    // without checking.
    engine::Destroy(dlg);
    return;
  }
  DropDestroyed();
  if (!overLay) CreateOverlay();
  // The overlay moves last first and the dialog after it, which leaves the overlay above the older
  // dialogs and directly below the new one.
  if (engine::SceneObject* overlay = overLay.get()) overlay->transform().SetAsLastSibling();
  dialogStack.emplace_back(dlg);
  AttachScene(dlg);
  dlg->transform().SetAsLastSibling();

  // "withoutAnim" wins over both colour keys and "darkColor" over "blueColor"; a colour key also
  // means that the opening animation is skipped.
  if (!Has(param, "withoutAnim")) {
    if (Has(param, "darkColor")) {
      if (auto* image = overLay ? overLay->GetComponent<engine::Image>() : nullptr) image->color = layerDarkColor;
    } else if (Has(param, "blueColor")) {
      if (auto* image = overLay ? overLay->GetComponent<engine::Image>() : nullptr) image->color = layerBlueColor;
    } else {
      ShowDialogAnim(dlg);
    }
  }
  // Posted last, so listeners already find the dialog on the stack and attached.
  TTEventDispatcher::Instance()->DispatchEvent(AppConstant::DialogPoped);
}

void DialogManager::Close(engine::SceneObject* dlg) {
  if (!dlg) return;
  const engine::Ref<engine::SceneObject> target(dlg);
  auto it = std::find(dialogStack.rbegin(), dialogStack.rend(), target);
  // A second Close of the same dialog ends here, so its event is not posted twice.
  if (it == dialogStack.rend()) return;
  // A reverse iterator's base() lies one element further on, hence the std::next. With the stack
  // A, B, C and it at B, it.base() is C and std::next(it).base() is B.
  dialogStack.erase(std::next(it).base());
  DropDestroyed();
  // Destroyed only after leaving the stack; otherwise DropDestroyed would count it as lost with
  // its scene and log a warning.
  engine::Destroy(dlg);
  TTEventDispatcher::Instance()->DispatchEvent(AppConstant::DialogClosed);
  // A listener may have opened or closed dialogs meanwhile; look at the stack as it is now.
  DropDestroyed();
  if (dialogStack.empty()) {
    if (engine::SceneObject* overlay = overLay.get()) engine::Destroy(overlay);
    overLay.reset();
  } else {
    Restack();
  }
}

void DialogManager::CloseAll() {
  DropDestroyed();
  while (!dialogStack.empty()) {
    // Close normally shrinks the stack by one. With 3 dialogs it leaves 2; if a listener opens
    // another, the size is 3 again and the loop stops instead of running forever.
    const size_t before = dialogStack.size();
    Close(dialogStack.back().get());
    DropDestroyed();
    if (dialogStack.size() >= before) {
      // Only reachable if a "DialogClosed" listener keeps reopening dialogs.
      engine::Log::Error("DialogManager.CloseAll: the stack does not shrink; stopped");
      return;
    }
  }
}

bool DialogManager::HasDialog() {
  DropDestroyed();
  return !dialogStack.empty();
}

bool DialogManager::IsTopestDialog(engine::SceneObject* obj) {
  DropDestroyed();
  return obj && !dialogStack.empty() && dialogStack.back().get() == obj;
}

void DialogManager::CreateOverlay() {
  engine::SceneObject* overlay = engine::SceneObject::Create(kOverlayName);
  auto& rect = engine::RectTransform::Ensure(*overlay);
  rect.SetSizeDelta({kOverlayWidth, kOverlayHeight});
  auto* image = overlay->AddComponent<engine::Image>();
  image->sprite = engine::FindSprite("UI", "white");
  image->type = engine::ImageType::Sliced;
  image->color = layerNormalColor;
  overLay = overlay;
  AttachScene(overlay);
}

bool DialogManager::AttachScene(engine::SceneObject* dlg) {
  engine::SceneObject* canvas = FindCanvas();
  if (!canvas || !dlg) return false;
  dlg->transform().SetParent(&canvas->transform(), false);
  engine::RectTransform::Ensure(*dlg).SetAnchoredPosition({0.0f, 0.0f});
  // Only z is reset; x and y are read after the anchored position was set and written back
  // unchanged.
  glm::vec3 p = dlg->transform().localPosition();
  dlg->transform().SetLocalPosition({p.x, p.y, 0.0f});
  dlg->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  return true;
}

void DialogManager::ShowDialogAnim(engine::SceneObject* panel) {
  if (!panel) return;
  engine::Transform& t = panel->transform();
  // Replaces the scale of 1 that AttachScene set, so this must run after it. The steps take 0.066
  // + 0.05 + 0.084 = 0.2 s, and SetLink ties the sequence to the panel, which may be closed in
  // that time.
  t.SetLocalScale({0.8f, 0.8f, 1.0f});
  engine::tween::NewSequence()
      .SetLink(panel)
      .Append(engine::tween::ScaleTo(t, {1.05f, 1.05f, 1.0f}, 0.066f).SetEase(engine::Ease::OutElastic))
      .Append(engine::tween::ScaleTo(t, {0.98f, 0.98f, 1.0f}, 0.05f).SetEase(engine::Ease::OutElastic))
      .Append(engine::tween::ScaleTo(t, {1.0f, 1.0f, 1.0f}, 0.084f).SetEase(engine::Ease::OutElastic));
}

std::vector<std::string> DialogManager::DialogNames() {
  DropDestroyed();
  std::vector<std::string> names;
  // Dereferencing is valid because DropDestroyed has just removed the empty entries.
  for (const auto& d : dialogStack) names.push_back(d->name);
  return names;
}

void DialogManager::DropDestroyed() {
  const size_t before = dialogStack.size();
  std::erase_if(dialogStack, [](const engine::Ref<engine::SceneObject>& d) { return !d; });
  if (dialogStack.size() != before) {
    engine::Log::Warn("DialogManager: " + std::to_string(before - dialogStack.size()) +
                      " dialog(s) ended with their scene without Close; dropped from the stack");
  }
}

void DialogManager::Restack() {
  engine::SceneObject* top = dialogStack.empty() ? nullptr : dialogStack.back().get();
  if (!top) return;
  // Dialogs can remain while the overlay is gone, so it is made again before being placed.
  if (!overLay) CreateOverlay();
  engine::SceneObject* overlay = overLay.get();
  // The overlay and the top dialog share a parent unless the scene changed under them.
  if (overlay && top->transform().parent() && overlay->transform().parent() != top->transform().parent()) {
    overlay->transform().SetParent(top->transform().parent(), false);
  }
  if (overlay) overlay->transform().SetAsLastSibling();
  top->transform().SetAsLastSibling();
}
