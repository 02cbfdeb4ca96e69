/*
 * Binds UI component classes to the names templates use for them, with one RegisterComponent call
 * per type. The codec headers are included though no line here names them: a FieldCodec
 * specialisation, such as the SpritePtr one behind Image::sprite, must be declared before the
 * template code that uses it is instantiated.
 */
#include "engine/ui/RegisterUi.h"

#include "engine/templates/Register.h"
#include "engine/ui/AnimationClipFieldCodec.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteFieldCodec.h"
#include "engine/ui/TermLabel.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEventFieldCodec.h"

namespace engine {

void RegisterUiComponents() {
  RegisterComponent<RectTransform>("RectTransform");
  RegisterComponent<Canvas>("Canvas");
  RegisterComponent<CanvasGroup>("CanvasGroup");
  RegisterComponent<TermLabel>("TermLabel");
  RegisterComponent<Image>("Image");
  RegisterComponent<Text>("Text");
  RegisterComponent<Button>("Button");
  RegisterComponent<Toggle>("Toggle");
  RegisterComponent<Animator>("Animator");
  RegisterComponent<PagedScrollView>("PagedScrollView");
}

}  // namespace engine
