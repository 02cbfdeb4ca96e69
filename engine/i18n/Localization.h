#pragma once
// [SECTION] Localization: the process-wide term table and the current language.
//
// Static API, no instance: the table is loaded once at start-up and read from anywhere on the main
// thread. Table text: {"languages": ["English", ...], "terms": {"key": {"English": "...", ...}}}.

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

/// Term lookup in the current language, with English as the fallback. Main thread only.
class Localization {
 public:
  static constexpr std::string_view kFallbackLanguage = "English";  // default and fallback language

  /// Replaces the table with the one in `jsonText`. On malformed text returns false, puts the reason
  /// in `error` and keeps the previous table. The current language stays if the new table has it,
  /// otherwise it goes back to English.
  [[nodiscard]] static bool LoadTable(std::string_view jsonText, std::string* error = nullptr);
  /// Drops the table; the language goes back to English. Missing-term warnings already given stay given.
  static void Clear();

  /// Switches to `language` if the table lists it and returns true; otherwise keeps the current one.
  static bool SetLanguage(std::string_view language);
  /// The language Translate uses; English until SetLanguage picks another.
  static const std::string& CurrentLanguage();
  /// The table's languages in table order.
  static const std::vector<std::string>& Languages();

  /// The text of `term` in the current language, else its English text (an empty text counts as
  /// missing). A term with neither gives the term key itself and one warning per key per process.
  static std::string Translate(std::string_view term);
  /// True if the table has `term` (whatever languages it has text for).
  static bool HasTerm(std::string_view term);
  /// Every term key of the table, sorted.
  static std::vector<std::string> TermKeys();

  /// Replaces {0}, {1}, ... in `text` by the arguments (numbers as shortest round-trip text); "{{"
  /// and "}}" give single braces. Any other brace text, or an index with no argument, stays as is.
  template <class... Args>
  static std::string Format(std::string_view text, const Args&... args) {
    const std::string texts[] = {ArgText(args)..., std::string()};
    return FormatTexts(text, std::span<const std::string>(texts, sizeof...(Args)));
  }
  /// Format with the arguments already as text.
  static std::string FormatTexts(std::string_view text, std::span<const std::string> args);

 private:
  static std::string ArgText(std::string_view value) { return std::string(value); }
  static std::string ArgText(const char* value) { return value != nullptr ? std::string(value) : std::string(); }
  static std::string ArgText(char value) { return std::string(1, value); }
  static std::string ArgText(bool value) { return value ? "True" : "False"; }
  static std::string ArgText(float value) { return FormatFloat(value); }
  static std::string ArgText(double value) { return FormatDouble(value); }
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  static std::string ArgText(T value) {
    return std::to_string(value);
  }
};

}  // namespace engine
