/*
 * Tests the localization table from loading through lookup to placeholder formatting. The fixture
 * loads a shared table before each test and clears it afterwards, since the table and current
 * language are static state. Lookup tries the current language, then English, then gives back the
 * key with a warning; LogLines captures the log to prove when that warning appears and when
 * nothing is logged. Format works on any text and needs no table, so its own tests run without the
 * fixture.
 */
#include "engine/i18n/Localization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kTable = R"({
  "languages": ["English", "Chinese", "Japanese"],
  "terms": {
    "app_name": {"English": "Pomelix", "Chinese": "\u67da\u5b50", "Japanese": "\u30dd\u30e1\u30ea\u30c3\u30af\u30b9"},
    "play": {"English": "Play", "Chinese": "\u5f00\u59cb"},
    "coins": {"English": "{0} coins", "Chinese": "{0} \u91d1\u5e01"},
    "untranslated": {"English": "Later", "Chinese": ""},
    "only_chinese": {"Chinese": "\u4ec5\u4e2d\u6587"}
  }
})";

/// Counts the log lines written while it lives.
class LogLines {
 public:
  LogLines() {
    // The sink captures this, which is why the class cannot be copied and why the destructor must
    // remove it.
    id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
      // Stores a copy of the text, because a string_view does not own what it points to.
      if (level == LogLevel::Warning) warnings.emplace_back(text);
      // Counts every level, so a test expecting zero also catches errors and plain messages.
      ++count;
    });
  }
  ~LogLines() { Log::RemoveSink(id_); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  std::vector<std::string> warnings;
  int count = 0;

 private:
  int id_ = 0;
};

/// A key no earlier run in this process used: missing-term warnings are given once per process,
/// so a repeated run (--gtest_repeat) needs keys of its own.
std::string FreshKey(const std::string& base) {
  // One counter serves all bases and lives as long as the process, so two calls with the same base
  // give different keys, such as "test_missing_1" and "test_missing_2".
  static int runs = 0;
  return base + "_" + std::to_string(++runs);
}

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here keeps the test body from running without a table; the error text is
    // printed with it.
    ASSERT_TRUE(Localization::LoadTable(kTable, &error)) << error;
  }
  void TearDown() override { Localization::Clear(); }
};

TEST_F(LocalizationTest, SwitchesBetweenTheTablesLanguages) {
  // English is current after loading without any call to SetLanguage.
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
  EXPECT_EQ(Localization::Translate("app_name"), "Pomelix");
  EXPECT_TRUE(Localization::SetLanguage("Chinese"));
  EXPECT_EQ(Localization::CurrentLanguage(), "Chinese");
  EXPECT_EQ(Localization::Translate("app_name"), "\xE6\x9F\x9A\xE5\xAD\x90");
  EXPECT_TRUE(Localization::SetLanguage("English"));
  EXPECT_EQ(Localization::Translate("app_name"), "Pomelix");
  // The order is that of the table's list, not alphabetical.
  EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"English", "Chinese", "Japanese"}));
}

TEST_F(LocalizationTest, UnknownLanguageKeepsTheCurrentOneSilently) {
  // Starts from Chinese so that a wrong reset to English would show.
  ASSERT_TRUE(Localization::SetLanguage("Chinese"));
  struct Case {
    const char* reason;
    const char* language;
  };
  const Case cases[] = {
      {"not in the table", "Klingon"},
      {"names match exactly, not ignoring case", "chinese"},
      {"trailing space is part of the name", "Japanese "},
      {"empty name", ""},
  };
  LogLines log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_FALSE(Localization::SetLanguage(c.language));
    EXPECT_EQ(Localization::CurrentLanguage(), "Chinese");
  }
  // Refusal is reported by the return value alone; nothing is logged.
  EXPECT_EQ(log.count, 0);
}

TEST_F(LocalizationTest, FallsBackToEnglishWhenTheLanguageLacksTheText) {
  struct Case {
    const char* reason;
    const char* language;
    const char* term;
    const char* expected;
  };
  // The first two rows fall back for different reasons, a missing entry and an empty one; the
  // third shows that the fallback is not used when text exists.
  const Case cases[] = {
      {"the term has no entry for the language", "Japanese", "play", "Play"},
      {"an empty text counts as untranslated", "Chinese", "untranslated", "Later"},
      {"a text in the language wins over English", "Chinese", "play", "\xE5\xBC\x80\xE5\xA7\x8B"},
  };
  LogLines log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ASSERT_TRUE(Localization::SetLanguage(c.language));
    EXPECT_EQ(Localization::Translate(c.term), c.expected);
  }
  EXPECT_EQ(log.count, 0) << "a fallback is not a missing term";
}

TEST_F(LocalizationTest, MissingTermGivesItsKeyAndWarnsOncePerKey) {
  const std::string a = FreshKey("test_missing");
  const std::string b = FreshKey("test_missing");
  LogLines log;
  EXPECT_EQ(Localization::Translate(a), a);
  ASSERT_EQ(log.warnings.size(), 1u);
  // The warning has to name the key in quotes, so that a maintainer can find the term.
  EXPECT_NE(log.warnings[0].find("\"" + a + "\""), std::string::npos) << log.warnings[0];

  EXPECT_EQ(Localization::Translate(a), a);
  ASSERT_TRUE(Localization::SetLanguage("Chinese"));
  EXPECT_EQ(Localization::Translate(a), a);
  // Neither a language change nor reloading the table may reset the record of keys already warned
  // about.
  ASSERT_TRUE(Localization::LoadTable(kTable));
  EXPECT_EQ(Localization::Translate(a), a);
  EXPECT_EQ(log.warnings.size(), 1u) << "once per key for the whole process, across languages and reloads";

  EXPECT_EQ(Localization::Translate(b), b);
  EXPECT_EQ(log.warnings.size(), 2u) << "another key warns on its own";
  // Equal to the number of warnings, so no line of another level was written.
  EXPECT_EQ(log.count, 2);
}

TEST_F(LocalizationTest, TermWithoutCurrentOrEnglishTextGivesItsKeyAndWarnsOnce) {
  const std::string key = FreshKey("only_chinese");
  // The fresh key is spliced into the JSON, because a fixed key would warn only in the first run
  // of a repeated test.
  ASSERT_TRUE(Localization::LoadTable(R"({"languages": ["English", "Chinese"], "terms": {")" + key +
                                      R"(": {"Chinese": "\u4ec5\u4e2d\u6587"}}})"));
  LogLines log;
  // English is current here and is also the fallback, so there is no text to give even though the
  // term exists.
  EXPECT_EQ(Localization::Translate(key), key);
  EXPECT_EQ(Localization::Translate(key), key);
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("\"" + key + "\""), std::string::npos) << log.warnings[0];
  ASSERT_TRUE(Localization::SetLanguage("Chinese"));
  // The same key now has text in the current language, so the earlier warning does not affect
  // lookup.
  EXPECT_EQ(Localization::Translate(key), "\xE4\xBB\x85\xE4\xB8\xAD\xE6\x96\x87");
}

TEST_F(LocalizationTest, MalformedTableIsRefusedAndThePreviousOneKept) {
  struct Case {
    const char* reason;
    const char* text;
    const char* mention;  // the error must point at this
  };
  // Each row breaks one rule of the table format, from syntax through the language list to single
  // texts, and names a fragment the error must contain.
  const Case cases[] = {
      {"not JSON at all", R"({"languages": ["English"], "terms": {)", "parse error"},
      {"top level is an array", R"([{"languages": ["English"]}])", "top level"},
      {"no language list", R"({"terms": {}})", "\"languages\""},
      {"a language that is not a name", R"({"languages": ["English", 3], "terms": {}})", "3"},
      {"a language listed twice", R"({"languages": ["English", "English"], "terms": {}})", "twice"},
      {"no English to fall back to", R"({"languages": ["Chinese"], "terms": {}})", "English"},
      {"no term object", R"({"languages": ["English"]})", "\"terms\""},
      {"terms as a list", R"({"languages": ["English"], "terms": []})", "\"terms\""},
      {"a term that is a bare string", R"({"languages": ["English"], "terms": {"a": "A"}})", "\"a\""},
      {"a text that is a number", R"({"languages": ["English"], "terms": {"a": {"English": 1}}})", "\"a\""},
      {"a text in an unlisted language", R"({"languages": ["English"], "terms": {"a": {"Klingon": "x"}}})",
       "Klingon"},
  };
  // Chinese is chosen so that both the language and a translated text reveal a load that partly
  // replaced the old table.
  ASSERT_TRUE(Localization::SetLanguage("Chinese"));
  LogLines log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::string error;
    EXPECT_FALSE(Localization::LoadTable(c.text, &error));
    // Every refusal carries the same prefix, whichever rule was broken.
    EXPECT_TRUE(error.starts_with("localization table: ")) << error;
    EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    EXPECT_EQ(Localization::CurrentLanguage(), "Chinese");
    EXPECT_EQ(Localization::Translate("play"), "\xE5\xBC\x80\xE5\xA7\x8B");
    // Five is the number of terms in kTable.
    EXPECT_EQ(Localization::TermKeys().size(), 5u) << "nothing of the bad table may leak in";
  }
  // Failures come back through the return value and the error string, not through the log.
  EXPECT_EQ(log.count, 0);
}

TEST_F(LocalizationTest, ReloadKeepsTheLanguageOnlyIfTheNewTableHasIt) {
  ASSERT_TRUE(Localization::SetLanguage("Japanese"));
  // The same table still lists Japanese, so the choice survives; the next table lacks it and the
  // language drops back to English.
  ASSERT_TRUE(Localization::LoadTable(kTable));
  EXPECT_EQ(Localization::CurrentLanguage(), "Japanese");
  ASSERT_TRUE(Localization::LoadTable(R"({"languages": ["English", "Chinese"], "terms": {"a": {"English": "A"}}})"));
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
  EXPECT_EQ(Localization::Translate("a"), "A");
}

TEST_F(LocalizationTest, ListsTermKeys) {
  // Keys come back sorted, unlike the languages: the table itself has "play" before "coins".
  EXPECT_EQ(Localization::TermKeys(),
            (std::vector<std::string>{"app_name", "coins", "only_chinese", "play", "untranslated"}));
  EXPECT_TRUE(Localization::HasTerm("play"));
  EXPECT_TRUE(Localization::HasTerm("only_chinese")) << "a term without English text is still a term";
  EXPECT_FALSE(Localization::HasTerm("Play")) << "keys match exactly";
  Localization::Clear();
  EXPECT_TRUE(Localization::TermKeys().empty());
  EXPECT_FALSE(Localization::HasTerm("play"));
  // With no table loaded the current language still reads as English.
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
}

TEST(LocalizationFormatTest, ReplacesPlaceholdersAndLeavesTheRestAlone) {
  struct Case {
    const char* reason;
    const char* text;
    const char* expected;  // with the arguments 7, "pear", 2.5f
  };
  // Only a complete {index} with a matching argument is replaced; anything else stays as written,
  // except that doubled braces become single ones. For "{{{0}}}" the first pair gives "{", then
  // {0} gives 7, and the last pair gives "}". The twenty-digit index is too large even for an
  // unsigned 64-bit integer, so it too must pass through unchanged.
  const Case cases[] = {
      {"one placeholder", "{0}", "7"},
      {"placeholders in any order", "{1} has {0}", "pear has 7"},
      {"one argument used twice", "{0}{0}", "77"},
      {"a float as its shortest text", "{2}", "2.5"},
      {"an index with no argument stays", "{3}", "{3}"},
      {"doubled braces are literal braces", "{{0}}", "{0}"},
      {"a placeholder inside literal braces", "{{{0}}}", "{7}"},
      {"a lone open brace at the end", "total {", "total {"},
      {"a lone close brace", "a } b", "a } b"},
      {"an unterminated placeholder", "{0", "{0"},
      {"a complete one before an unterminated one", "{0}{1", "7{1"},
      {"a name instead of an index", "{name}", "{name}"},
      {"a negative index", "{-1}", "{-1}"},
      {"a space inside the braces", "{ 0}", "{ 0}"},
      {"empty braces", "{}", "{}"},
      {"a format specifier is not supported", "{0:N2}", "{0:N2}"},
      {"an alignment is not supported", "{0,5}", "{0,5}"},
      {"an index too long to be one", "{99999999999999999999}", "{99999999999999999999}"},
      {"no placeholders at all", "plain", "plain"},
      {"empty text", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(Localization::Format(c.text, 7, "pear", 2.5f), c.expected);
  }
}

TEST(LocalizationFormatTest, TurnsEachArgumentTypeIntoText) {
  const std::string s = "s";
  // A bool is written as True with a capital, and a char as the character, not its code. The cast
  // to a 64-bit type comes before the shift, because shifting an int by 40 would be undefined; the
  // result is 1099511627776.
  EXPECT_EQ(Localization::Format("{0} {1} {2} {3} {4} {5} {6}", -3, s, std::string_view("v"), 0.1, true,
                                 static_cast<unsigned long long>(1) << 40, 'c'),
            "-3 s v 0.1 True 1099511627776 c");
  EXPECT_EQ(Localization::Format("{0}"), "{0}") << "no arguments at all";
  // Argument 0 inserts the text "{1}". A second pass over the result would turn it into "x", so
  // the output must not be scanned again.
  EXPECT_EQ(Localization::Format("{0}", "{1}", "x"), "{1}") << "an argument's text is not expanded again";
}

TEST_F(LocalizationTest, FormatsTranslatedText) {
  ASSERT_TRUE(Localization::SetLanguage("Chinese"));
  // Translate supplies the pattern with its placeholder intact, and Format fills it in afterwards.
  EXPECT_EQ(Localization::Format(Localization::Translate("coins"), 5), "5 \xE9\x87\x91\xE5\xB8\x81");
}

}  // namespace
}  // namespace engine
