#pragma once
// [SECTION] Selectable: the pressed/disabled look and the press logic shared by buttons and toggles.

#include <tuple>
#include <utility>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "engine/ui/PressHandler.h"

namespace engine {

class Graphic;

/// How a selectable shows that it is pressed.
enum class Transition {
  None,
  ColorTint,          // tints targetGraphic (pressedColor, disabledColor)
  Scale,              // scales the object by pressedScale while pressed
  ColorTintAndScale,  // both
};

/// Base of Button and Toggle. It looks pressed while a finger that went down on it is over it;
/// a tap on it calls OnClicked when it is interactable.
class Selectable : public Component, public PressHandler {
 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;                     // tinted; default: the graphic on this object
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 0.95f;                     // scale factor while pressed (Scale transitions)

  /// interactable, and no CanvasGroup above says otherwise.
  bool IsInteractable() const;
  /// A finger is down on it and over it.
  bool isPressed() const { return pressed_ && over_; }

  // Press handling: pressed while the finger is over it; a click calls OnClicked when interactable.
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerEnter(const PointerEvent& e) override;
  void OnPointerExit(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;

  // Component hooks: picks the default targetGraphic; disabling releases; LateUpdate refreshes the look.
  void OnCreate() override;
  void OnDisable() override;
  void LateUpdate() override;

  static constexpr auto kSelectableFields = std::tuple{
      Field("interactable", &Selectable::interactable), Field("transition", &Selectable::transition),
      Field("targetGraphic", &Selectable::targetGraphic), Field("normalColor", &Selectable::normalColor),
      Field("pressedColor", &Selectable::pressedColor), Field("disabledColor", &Selectable::disabledColor),
      Field("pressedScale", &Selectable::pressedScale)};

 protected:
  /// A tap while interactable.
  virtual void OnClicked() = 0;
  /// Applies the tint and scale of the current state (also every frame, for interactable changes).
  void UpdateVisual();

 private:
  bool pressed_ = false;
  bool over_ = false;
  float appliedScale_ = 1;  // factor currently multiplied into the local scale
};

template <>
struct EnumInfo<Transition> {
  static constexpr std::pair<std::string_view, Transition> kValues[] = {
      {"None", Transition::None},
      {"ColorTint", Transition::ColorTint},
      {"Scale", Transition::Scale},
      {"ColorTintAndScale", Transition::ColorTintAndScale}};
};

}  // namespace engine
