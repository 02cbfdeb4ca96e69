/*
 * Keeps a Text in the current language by comparing it with the language last written, on enable
 * and on update; a changed term alone triggers no rewrite.
 */
#include "engine/ui/TermLabel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Text.h"

namespace engine {

void TermLabel::OnCreate() { Apply(); }

void TermLabel::OnEnable() {
  if (!shownLanguage_.empty() && shownLanguage_ != Localization::CurrentLanguage()) Apply();
}

void TermLabel::Update() {
  // shownLanguage_ stays empty until an Apply succeeds, so a label created without a Text logs
  // once, not every frame.
  if (!shownLanguage_.empty() && shownLanguage_ != Localization::CurrentLanguage()) Apply();
}

void TermLabel::Apply() {
  Text* label = sceneObject().GetComponent<Text>();
  if (!label) {
    Log::Error("TermLabel on " + sceneObject().Path() + ": no Text to write \"" + term + "\" into");
    return;
  }
  label->text = Localization::Translate(term);
  shownLanguage_ = Localization::CurrentLanguage();
}

}  // namespace engine
