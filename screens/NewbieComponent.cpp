/*
 * Steps a new player through guide pages inside one dialog: index, counted from 1, picks the
 * picture, the text and the lit dot, and each tap on Next raises it and redraws through Init.
 */
#include "screens/NewbieComponent.h"

#include "data/ScreenArt.h"
#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/AppConstant.h"

void NewbieComponent::CreateAndPop() {
  NewbieComponent* dialog = Make<NewbieComponent>(kTemplate);
  if (!dialog) return;
  dialog->index = 1;
  dialog->Init();
  dialog->Popup();
}

void NewbieComponent::Init() {
  const std::string page = std::to_string(index);
  if (engine::Image* picture = image.get()) picture->sprite = ScreenArt::Find(AppConstant::GamePrefix + "UI", "guide_" + page);
  if (engine::Text* label = text.get()) label->text = engine::Localization::Translate("newbie_" + page);
  for (size_t i = 0; i < indicators.size(); ++i) {
    if (engine::SceneObject* dot = indicators[i].get()) dot->SetActive(static_cast<int>(i) == index - 1);
  }
}

void NewbieComponent::NextClicked() {
  PlayButtonSound();
  index += 1;
  // With MaxIndex 3, the third tap makes index 4 and closes without drawing a page.
  if (index > MaxIndex) {
    Close();
    return;
  }
  Init();
}
