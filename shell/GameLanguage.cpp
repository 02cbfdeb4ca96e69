/*
 * Carries the language choice between the key-value store and the text lookup. Both directions ask
 * the lookup first, so a name it refuses is neither applied nor stored.
 */
#include "shell/GameLanguage.h"

#include "engine/core/Log.h"
#include "engine/i18n/Localization.h"
#include "engine/storage/Prefs.h"

void GameLanguage::ApplyStored() {
  if (!engine::Prefs::HasKey(kKey)) return;
  const std::string stored = engine::Prefs::GetString(kKey);
  if (!engine::Localization::SetLanguage(stored)) {
    engine::Log::Warn("language: the stored \"" + stored + "\" is not in the term table; staying in " +
                      engine::Localization::CurrentLanguage());
    return;
  }
  engine::Log::Info("language: " + stored + " (the player's choice)");
}

bool GameLanguage::Choose(std::string_view language) {
  if (!engine::Localization::SetLanguage(language)) {
    engine::Log::Warn("language: \"" + std::string(language) + "\" is not in the term table; staying in " +
                      engine::Localization::CurrentLanguage());
    return false;
  }
  engine::Log::Info("language: " + std::string(language) + " chosen");
  // The switch has already happened, so a failed write is only logged and the call still returns
  // true; the choice then holds for this run.
  if (!engine::Prefs::SetString(kKey, language)) engine::Log::Error("language: the choice could not be stored");
  return true;
}
