#pragma once
// [SECTION] GameLanguage: the player's choice of language, kept in the key-value store.

#include <string>
#include <string_view>

/// The game starts in Chinese; a player may choose another language of the term table (the
/// settings dialog, the --language flag). The choice is stored under kKey and applied at every
/// start before the first screen.
class GameLanguage {
 public:
  static inline const std::string kKey = "language";  // key-value store: the chosen language's name

  /// Switches the lookup to the stored choice. A stored name the table lacks is logged and the
  /// current language stays; with nothing stored nothing changes.
  static void ApplyStored();
  /// Switches the lookup to `language` and stores it. False, with a log line and nothing
  /// changed, when the term table has no such language.
  static bool Choose(std::string_view language);
};
