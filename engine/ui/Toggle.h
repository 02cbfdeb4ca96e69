#pragma once
// [SECTION] Toggle: an on/off control; a tap flips it.

#include <tuple>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

/// Shows graphic (a check mark) while on. onValueChanged gets the new value.
class Toggle : public Selectable {
 public:
  Ref<Graphic> graphic;         // enabled while on, disabled while off
  UiEvent<bool> onValueChanged;  // called when isOn changes

  /// The current value.
  bool isOn() const { return isOn_; }
  /// Changes the value; listeners run when it changed and notify is true.
  void SetIsOn(bool on, bool notify = true);

  // Component hooks: show or hide graphic for the value.
  void OnCreate() override;
  void LateUpdate() override;

 protected:
  void OnClicked() override;

 private:
  void UpdateGraphic();
  bool isOn_ = false;

 public:
  static constexpr auto Fields =
      std::tuple_cat(Selectable::kSelectableFields,
                     std::tuple{Field("isOn", &Toggle::isOn_), Field("graphic", &Toggle::graphic),
                                Field("onValueChanged", &Toggle::onValueChanged)});
};

}  // namespace engine
