// Fuzz target: localization tables, then what the game does with one: switch language, look
// every term up and format its text with arguments.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/i18n/Localization.h"
#include "fuzz/FuzzEnv.h"

using engine::Localization;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pomelix_fuzz::FuzzEnv::Init("localization");
  Localization::Clear();
  std::string error;
  if (!Localization::LoadTable(pomelix_fuzz::FuzzEnv::Text(data, size), &error)) {
    pomelix_fuzz::FuzzEnv::Note(error);
    return 0;
  }
  // The game's language is set to Chinese at start-up.
  if (!Localization::SetLanguage("ChineseSimplified")) Localization::SetLanguage(Localization::Languages().back());
  for (const std::string& key : Localization::TermKeys()) {
    const std::string text = Localization::Translate(key);
    (void)Localization::Format(text, 42, 2.5f, "x");
    (void)Localization::Format(text);
  }
  (void)Localization::Translate("no such term");
  return 0;
}
