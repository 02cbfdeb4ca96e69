/*
 * Reads a JSON table of terms with a text per language, looks texts up in the current language and
 * fills in their arguments. LoadTable builds and checks a complete new table before it replaces
 * the stored one, so a failed load leaves the old table and language in use. Translate tries the
 * current language, then the fallback language, and at last returns the term itself. The table,
 * the language and the set of warned terms share one static state, which is used without locking.
 */
#include "engine/i18n/Localization.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/core/JsonText.h"

namespace engine {
namespace {

using TermTexts = std::map<std::string, std::string, std::less<>>;  // language -> text

struct Table {
  std::vector<std::string> languages;
  std::map<std::string, TermTexts, std::less<>> terms;
};

struct State {
  Table table;
  std::string current{Localization::kFallbackLanguage};
  std::set<std::string, std::less<>> warned;  // terms already warned about, for the whole process
};

State& GetState() {
  static State state;
  return state;
}

// Returns false in every case, so that a caller can report and leave in one statement; error may
// be null.
bool Fail(std::string* error, std::string reason) {
  if (error != nullptr) *error = "localization table: " + std::move(reason);
  return false;
}

/// Builds a Table from parsed JSON; returns false with the first problem found.
bool ReadTable(const nlohmann::json& root, Table& table, std::string* error) {
  if (!root.is_object()) return Fail(error, "the top level is not an object");

  const auto languages = root.find("languages");
  if (languages == root.end() || !languages->is_array()) return Fail(error, "\"languages\" is not an array");
  // Serves twice: it finds duplicates here and checks the languages of each term below.
  std::set<std::string, std::less<>> seen;
  for (const auto& language : *languages) {
    if (!language.is_string() || language.get_ref<const std::string&>().empty()) {
      return Fail(error, "\"languages\" holds " + JsonText::Excerpt(language) + ", not a language name");
    }
    const auto& name = language.get_ref<const std::string&>();
    if (!seen.insert(name).second) return Fail(error, "language \"" + name + "\" is listed twice");
    table.languages.push_back(name);
  }
  if (!seen.contains(Localization::kFallbackLanguage)) {
    return Fail(error, "\"languages\" does not list " + std::string(Localization::kFallbackLanguage) +
                           ", the fallback language");
  }

  const auto terms = root.find("terms");
  if (terms == root.end() || !terms->is_object()) return Fail(error, "\"terms\" is not an object");
  for (const auto& [key, texts] : terms->items()) {
    if (!texts.is_object()) return Fail(error, "term \"" + key + "\" is not an object of texts");
    // Creates the entry even when texts is empty, so HasTerm can be true for a term that Translate
    // cannot find a text for.
    TermTexts& out = table.terms[key];
    for (const auto& [language, text] : texts.items()) {
      if (!seen.contains(language)) {
        return Fail(error, "term \"" + key + "\" has text for \"" + language + "\", which \"languages\" does not list");
      }
      if (!text.is_string()) return Fail(error, "term \"" + key + "\" has a " + text.type_name() + " for " + language);
      out.emplace(language, text.get<std::string>());
    }
  }
  return true;
}

// An empty text counts as missing, which makes Translate go on to the fallback language.
const std::string* TextIn(const TermTexts& texts, std::string_view language) {
  const auto it = texts.find(language);
  return it != texts.end() && !it->second.empty() ? &it->second : nullptr;
}

void WarnOnce(std::string_view term, const std::string& text) {
  // The key is the term alone, and Clear keeps the set: a term once reported as missing gives no
  // second warning, even if a later table has it without a text.
  if (GetState().warned.emplace(term).second) Log::Warn(text);
}

}  // namespace

bool Localization::LoadTable(std::string_view jsonText, std::string* error) {
  std::string problem;
  const nlohmann::json root = JsonText::Parse(jsonText, &problem);
  if (root.is_discarded()) return Fail(error, problem);
  Table table;
  if (!ReadTable(root, table, error)) return false;

  State& state = GetState();
  state.table = std::move(table);
  // The chosen language survives a reload if the new table lists it. Otherwise the fallback is
  // used, which ReadTable has made sure is listed.
  if (!SetLanguage(state.current)) state.current = std::string(kFallbackLanguage);
  return true;
}

void Localization::Clear() {
  State& state = GetState();
  state.table = Table();
  state.current = std::string(kFallbackLanguage);
}

// Needs an exact match and leaves the current language alone when there is none; before a table is
// loaded it returns false for any name.
bool Localization::SetLanguage(std::string_view language) {
  State& state = GetState();
  for (const std::string& listed : state.table.languages) {
    if (listed == language) {
      state.current = listed;
      return true;
    }
  }
  return false;
}

const std::string& Localization::CurrentLanguage() { return GetState().current; }

const std::vector<std::string>& Localization::Languages() { return GetState().table.languages; }

std::string Localization::Translate(std::string_view term) {
  const State& state = GetState();
  const auto it = state.table.terms.find(term);
  if (it == state.table.terms.end()) {
    WarnOnce(term, "localization: missing term \"" + std::string(term) + "\"");
    return std::string(term);
  }
  if (const std::string* text = TextIn(it->second, state.current)) return *text;
  if (const std::string* text = TextIn(it->second, kFallbackLanguage)) return *text;
  WarnOnce(term, "localization: term \"" + std::string(term) + "\" has no " + state.current +
                     (state.current == kFallbackLanguage ? "" : " or " + std::string(kFallbackLanguage)) + " text");
  return std::string(term);
}

bool Localization::HasTerm(std::string_view term) { return GetState().table.terms.contains(term); }

// The keys come out sorted, since the map keeps them in order.
std::vector<std::string> Localization::TermKeys() {
  std::vector<std::string> keys;
  keys.reserve(GetState().table.terms.size());
  for (const auto& [key, texts] : GetState().table.terms) keys.push_back(key);
  return keys;
}

// Replaces {N} with args[N] and turns doubled braces into single ones. With the arguments "2" and
// "9", "{0} of {1}, {{x}} {5}" gives "2 of 9, {x} {5}": an index without an argument stays as
// written. Inserted arguments are not scanned again.
std::string Localization::FormatTexts(std::string_view text, std::span<const std::string> args) {
  constexpr size_t kMaxIndexDigits = 9;  // keeps the index inside size_t without overflow checks
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // Tested before the placeholder, so "{{0}}" gives "{0}" and no argument is inserted.
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    if (c == '{') {
      size_t end = i + 1;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      const size_t digits = end - (i + 1);
      if (digits > 0 && digits <= kMaxIndexDigits && end < text.size() && text[end] == '}') {
        size_t index = 0;
        // The range holds one to nine digits, so the parse cannot fail and its result is not
        // checked.
        std::from_chars(text.data() + i + 1, text.data() + end, index);
        if (index < args.size()) {
          out += args[index];
          i = end + 1;
          continue;
        }
      }
    }
    // Only this one character is copied when no placeholder matched, so the scan can still find
    // one right behind it: "{a{0}" with "7" gives "{a7".
    out += c;
    ++i;
  }
  return out;
}

}  // namespace engine
