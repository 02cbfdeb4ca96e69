/*
 * Writes the translation once, in OnCreate, so a term changed later leaves the text on the object
 * as it is.
 */
#include "screens/TermLabel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Text.h"

void TermLabel::OnCreate() {
  engine::Text* label = sceneObject().GetComponent<engine::Text>();
  if (!label) {
    engine::Log::Error("TermLabel on " + sceneObject().Path() + ": no Text to write \"" + term + "\" into");
    return;
  }
  label->text = engine::Localization::Translate(term);
}
