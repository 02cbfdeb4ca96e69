#pragma once
// [SECTION] DialogComponent: the pattern every dialog follows — made from its object template by a
// static CreateAndPop, handed to the dialog manager by Popup, closed by Close, buttons that play
// "button" first.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "screens/DialogManager.h"

namespace engine {
class SceneObject;
}

/// Base of the dialog components. Derived dialogs override Popup to pass their one option and
/// Close to run their callback after the manager has closed them.
class DialogComponent : public engine::Component {
 public:
  /// Hands the dialog to the dialog manager with PopupOptions().
  virtual void Popup();
  /// Has the dialog manager close (and destroy) the dialog at once.
  virtual void Close();
  /// The back key while this is the top dialog: taps the first active button named in
  /// BackButtonNames() as a finger would, so it closes as its own button closes it. False (logged)
  /// when the dialog has none or the tap cannot reach it.
  bool OnBack();

  /// Resource path of a dialog template: the title's prefix + path, or path alone.
  static std::string TemplatePath(const std::string& path, bool withGamePrefix = true);

 protected:
  /// The options this dialog opens with (empty unless a dialog says otherwise).
  virtual DialogManager::PopupParam PopupOptions() const { return {}; }
  /// Names of the buttons below the dialog that back presses, first found first; a dialog with
  /// none of them (the result screen) stays open on back.
  virtual std::vector<std::string> BackButtonNames() const { return {"BtnClose"}; }
  /// The sound every button handler starts with.
  static void PlayButtonSound();

  /// Instantiates the template at TemplatePath(path) without a parent and returns its root's T.
  /// A template that cannot be made, or whose root lacks T, is logged and gives nullptr.
  template <class T>
  static T* Make(const std::string& path, bool withGamePrefix = true) {
    engine::SceneObject* root = MakeRoot(TemplatePath(path, withGamePrefix));
    if (!root) return nullptr;
    if (T* dialog = root->template GetComponent<T>()) return dialog;
    ReportMissingComponent(root, TemplatePath(path, withGamePrefix));
    return nullptr;
  }

 private:
  static engine::SceneObject* MakeRoot(const std::string& resourcePath);
  static void ReportMissingComponent(engine::SceneObject* root, const std::string& resourcePath);
};
