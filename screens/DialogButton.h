#pragma once
// [SECTION] DialogButton: a button that opens a dialog named in its template.

#include <functional>
#include <string>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

/// Opens the dialog named by `dialog` (its name in the dialog generator's table, e.g.
/// "SettingView") when a Button's onClick calls "DialogButton.Open". A dialog is openable once
/// RegisterOpener named it (RegisterScreensComponents names the dialogs that open without
/// arguments), so a button of a template opens a new dialog without code in the dialog it sits on.
class DialogButton : public engine::Component {
 public:
  std::string dialog;  // the dialog to open, by its table name

  /// Plays "button", then opens the dialog; a name nobody registered is logged and nothing opens.
  void Open();
  /// Makes name openable by Open, with open making and showing the dialog (replaces an earlier one).
  static void RegisterOpener(const std::string& name, std::function<void()> open);

  static constexpr auto Fields = std::tuple{engine::Field("dialog", &DialogButton::dialog)};
  static constexpr auto Methods = std::tuple{engine::Method("Open", &DialogButton::Open)};
};
