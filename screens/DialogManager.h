#pragma once
// [SECTION] DialogManager: the stack of open dialogs, the shared overlay under the top one, the
// opening animation and the "DialogPoped" / "DialogClosed" events.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "shell/SceneSingleton.h"

namespace engine {
class SceneObject;
}

/// Keeps the open dialogs, bottom first, and one overlay just below the top dialog. Dialogs and
/// overlay live under the current scene's "Canvas"; the manager itself survives scene loads.
class DialogManager : public SceneSingleton<DialogManager> {
 public:
  /// Popup options: only the presence of a key matters ("withoutAnim", "darkColor", "blueColor").
  using PopupParam = std::map<std::string, std::string>;

  static inline const engine::Color layerNormalColor{0.0f, 0.0f, 0.0f, 0.8f};
  static inline const engine::Color layerBlueColor{79 / 255.0f, 98 / 255.0f, 210 / 255.0f, 0.8f};
  static inline const engine::Color layerDarkColor{100 / 255.0f, 56 / 255.0f, 175 / 255.0f, 0.6f};
  static constexpr float kOverlayWidth = 1100;   // canvas units, wider than any portrait canvas
  static constexpr float kOverlayHeight = 1865;  // canvas units, taller than a 9:19.5 canvas

  engine::Ref<engine::SceneObject> overLay;                 // none while no dialog is open
  std::vector<engine::Ref<engine::SceneObject>> dialogStack;  // bottom first; the last is the top

  /// Pushes dlg, parents it to "Canvas" in front of the overlay and opens it as param says;
  /// posts "DialogPoped". A scene without "Canvas" is logged and the dialog is destroyed.
  void Popup(engine::SceneObject* dlg, const PopupParam& param = {});
  /// Removes dlg wherever it lies in the stack, destroys it at once, posts "DialogClosed", then
  /// re-stacks the overlay under the new top or removes it. Not an open dialog: nothing happens.
  void Close(engine::SceneObject* dlg);
  /// Closes the top dialog until none is left.
  void CloseAll();
  /// True while at least one open dialog exists.
  bool HasDialog();
  /// True when obj is the top dialog.
  bool IsTopestDialog(engine::SceneObject* obj);

  /// Makes the overlay ("OverLay", "UI:white" sliced, 1100 x 1865, layerNormalColor) under "Canvas".
  void CreateOverlay();
  /// Parents dlg to "Canvas" at anchored position 0 and scale 1; false when there is no "Canvas".
  bool AttachScene(engine::SceneObject* dlg);
  /// Scale 0.8 -> 1.05 -> 0.98 -> 1 in 0.2 s of scaled time, OutElastic.
  void ShowDialogAnim(engine::SceneObject* panel);

  /// Names of the open dialogs, bottom first (the state line's "dialogs").
  std::vector<std::string> DialogNames();

  /// Registers the "dialogs" part of the state line.
  void SingletonInit() override;
  /// The back key goes to the top dialog (DialogComponent::OnBack) when one is open.
  void Update() override;
  void OnDestroy() override;

 private:
  // Dialogs destroyed with their scene (never closed) are dropped, so the next level does not
  // believe a dialog is still open.
  void DropDestroyed();
  void Restack();
};
