// The term scanner and the table checks on small fixtures: each row is a way code, templates or
// the table can use or hold a term, and what the checks must make of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/content/TermScan.h"

using namespace contenttest;
using OJson = nlohmann::ordered_json;

namespace {

// The rows below scan "src/shell/Tips.cpp" and still match this shorter path, while the same
// prefix built in src/shell/Other.cpp must be reported. The entry covers one file, not the prefix
// wherever it occurs.
const BuiltKey kBuilt[] = {{"tips", {"1", "2"}, "shell/Tips.cpp", "two tips"}};
// File and argument text must both fit. Translate(term) in src/screens/Label.cpp then gives
// neither a key nor a problem, since its keys are checked elsewhere.
const PassThrough kThrough[] = {{"screens/Label.cpp", "term", "a template's term"}};
// Positions count from 0, so 3 is the fourth argument: in PromCfg(AppName::Wistera, "icon_18",
// "icon_1", "wistera_title", 9) that is "wistera_title".
const TermArgument kArguments[] = {{"PromCfg", 3}};

// Flattens the uses into one string so that a row can compare keys, lines and order at once. The
// line is whatever follows the last colon of where: "a.cpp:3" with key claim_title becomes
// "claim_title@3". Placeholder counts do not show here, so Format has a test of its own below.
std::string Keys(const TermScanResult& r) {
  std::string out;
  for (const TermUse& u : r.uses) out += (out.empty() ? "" : " ") + u.key + "@" + u.where.substr(u.where.rfind(':') + 1);
  return out;
}

// One scan of a small source text. The file is part of the input because built keys and
// pass-throughs are listed per file, so the same text can pass under one path and fail under
// another.
struct SourceCase {
  const char* why;
  const char* file;
  const char* text;
  const char* keys;     // "key@line ..." in order found
  const char* problem;  // a text one problem must hold, or "" for none
};

// Rows expect either keys, a problem, or neither, the last for text that must not count as a term
// use at all. Lines count from 1 and blank lines count too, so the call after "int a;" and an
// empty line is @3. The Format row names its key twice because the inner Translate and the Format
// around it are separate uses. Only "tips" in its listed file expands, giving tips1 and tips2 in
// the order of the endings.
const SourceCase kSources[] = {
    {"a literal key", "a.cpp", "x = engine::Localization::Translate(\"ok_title\");", "ok_title@1", ""},
    {"the line of a call further down", "a.cpp", "int a;\n\nLocalization::Translate( \"claim_title\" );", "claim_title@3", ""},
    {"either side of a choice", "a.cpp", "t = Localization::Translate(left ? \"left_help\" : \"right_help\");",
     "left_help@1 right_help@1", ""},
    {"a listed built key gives every ending", "src/shell/Tips.cpp",
     "Localization::Translate(\"tips\" + std::to_string(i % 2 + 1));", "tips1@1 tips2@1", ""},
    {"a built key that is not listed", "src/other/Pages.cpp", "Localization::Translate(\"page_\" + n);", "",
     "src/other/Pages.cpp:1: a key built from \"page_\""},
    {"the listed prefix built in another file is not covered", "src/shell/Other.cpp",
     "Localization::Translate(\"tips\" + n);", "", "not in the list of built keys"},
    {"a listed pass-through", "src/screens/Label.cpp", "label->text = engine::Localization::Translate(term);", "", ""},
    {"a variable key nobody checks", "src/screens/Other.cpp", "Localization::Translate(key);", "",
     "src/screens/Other.cpp:1: Translate(key) looks up a key held in a variable"},
    {"a call commented out", "a.cpp", "// Localization::Translate(\"gone\");\n/* Localization::Translate(\"gone2\") */", "", ""},
    {"a call's text inside a string", "a.cpp", "Log(\"Localization::Translate(\\\"quoted\\\")\");", "", ""},
    {"a transform's Translate is no term", "a.cpp", "t.Translate({0, 0, 1}); transform().Translate(v, Space::Self);", "", ""},
    {"Format of a translated key counts its arguments", "a.cpp",
     "Localization::Format(Localization::Translate(\"multi_claim_title\"), lo, hi);",
     "multi_claim_title@1 multi_claim_title@1", ""},
    {"a promoted title's term", "a.cpp", "PromCfg(AppName::Wistera, \"icon_18\", \"icon_1\", \"wistera_title\", 9),",
     "wistera_title@1", ""},
    {"the declaration of that call names a parameter", "a.h", "PromCfg(AppName n, std::string image, std::string i, std::string key, int p);",
     "", ""},
    {"an expression the scan cannot read", "a.cpp", "Localization::Translate(Prefix() + \"_title\");", "",
     "cannot tell which terms"},
};

class TermSource : public ::testing::TestWithParam<SourceCase> {};

// Checks keys and problems together, so a row that expects a problem also proves that no key was
// guessed for the unreadable call.
TEST_P(TermSource, FindsTheKeysAndNamesWhatItCannotRead) {
  const SourceCase& c = GetParam();
  const TermScanResult r = ScanSource(c.text, c.file, kBuilt, kThrough, kArguments);
  EXPECT_EQ(Keys(r), c.keys) << c.why;
  // An empty C string starts with its terminator, so this is false for "" and the row then demands
  // that there is no problem at all.
  if (*c.problem) {
    // Exactly one problem is required, so a second report for the same call fails as well. Being
    // an ASSERT, it also stops the test before r.problems[0] is read from an empty list.
    ASSERT_EQ(r.problems.size(), 1u) << c.why;
    EXPECT_NE(r.problems[0].find(c.problem), std::string::npos) << c.why << ": " << r.problems[0];
  } else {
    EXPECT_TRUE(r.problems.empty()) << c.why << ": " << (r.problems.empty() ? "" : r.problems[0]);
  }
}

// The generated tests are numbered by position in kSources, so a row inserted in the middle shifts
// the numbers of those after it. The why text identifies the row in a failure.
INSTANTIATE_TEST_SUITE_P(Cases, TermSource, ::testing::ValuesIn(kSources));

// Follows one Format call from the scan to the table check. It has a single argument after the
// text, day, so its use needs {0}. The Chinese text holds it and the English "Day" does not, which
// must give exactly one line.
TEST(TermScan, FormatAsksForItsPlaceholders) {
  const TermScanResult r =
      ScanSource("Localization::Format(Localization::Translate(\"day_title\"), day);", "a.cpp", kBuilt, kThrough, kArguments);
  ASSERT_EQ(r.uses.size(), 2u);
  // Index 1 is the use that carries the argument count. The call must give two uses, yet only the
  // missing {0} may be reported.
  EXPECT_EQ(r.uses[1].placeholders, 1);
  // UseProblems has to work without a "languages" list, which this table leaves out.
  const OJson table = OJson::parse(R"({"terms": {"day_title": {"English": "Day", "Chinese": "第{0}天"}}})");
  const std::vector<std::string> p = UseProblems(table, r.uses);
  ASSERT_EQ(p.size(), 1u) << "the English text lacks {0}";
  EXPECT_NE(p[0].find("term \"day_title\" (English) has no {0}"), std::string::npos) << p[0];
}

// Covers both places a term can sit: a component of the object itself, and a "set" entry that
// overrides a nested template. The uses come back in document order.
TEST(TermScan, TemplatesUseTheirTermFields) {
  const nlohmann::json doc = nlohmann::json::parse(R"({
    "name": "FailView",
    "children": [
      {"name": "Tips", "components": [{"type": "Text", "text": ""}, {"type": "TermLabel", "term": "fail_tips"}]},
      {"template": "Prefabs/Button", "name": "Ok", "set": [{"path": "Label", "type": "TermLabel", "fields": {"term": "ok_title"}}]}
    ]})");
  const std::vector<TermUse> uses = ScanTemplate(doc, "Pomelix/Prefabs/FailView.json");
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0].key, "fail_tips");
  EXPECT_EQ(uses[0].where, "Pomelix/Prefabs/FailView.json: FailView/Tips");
  EXPECT_EQ(uses[1].key, "ok_title");
  // For a "set" entry the path ends at the object that holds the entry, so the "Label" it points
  // to is not part of where. LiteralCaptions does add it, as its test below expects.
  EXPECT_EQ(uses[1].where, "Pomelix/Prefabs/FailView.json: FailView/Ok");
}

// The x rule is about direct contact with a digit. In "X5" the only letter touches the 5 and is
// dropped, so no word is left, while in "5 x" a space lies between them and the x counts as a
// letter.
TEST(TermScan, WordsAreCaptionsNumbersAndSignsAreNot) {
  const struct {
    const char* text;
    bool wordy;
    const char* why;
  } cases[] = {
      {"", false, "an empty text, filled by code"},
      {"0", false, "a counter"},
      {"+500", false, "an amount"},
      {"0%", false, "a percentage"},
      {"X5", false, "a multiplier: x beside a digit is the sign"},
      {"x10", false, "the same in lower case"},
      {"-", false, "a button's sign"},
      {"?", false, "a question mark"},
      {"…", false, "an ellipsis"},
      {"领取", true, "Chinese"},
      {"Level:1", true, "English with a number"},
      {"DEBUG", true, "capitals"},
      {"X", true, "a lone X is a letter"},
      {"5 x", true, "an x apart from the number is a letter"},
      {"Über", true, "a letter beyond ASCII"},
      {"！", false, "full-width punctuation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(IsWordy(c.text), c.wordy) << c.text;
  }
}

// Of the five children two must be named. Title has words and no TermLabel, and the set entry on
// Ok writes "OK" into Label. Claim is empty, Shown has words but also a TermLabel, and "+100" on
// Amount is not wordy.
TEST(TermScan, ALiteralCaptionInATemplateIsNamedWithItsObject) {
  const nlohmann::json doc = nlohmann::json::parse(R"({
    "name": "ResultView",
    "children": [
      {"name": "Title", "components": [{"type": "Text", "text": "恭喜过关"}]},
      {"name": "Claim", "components": [{"type": "Text", "text": ""}, {"type": "TermLabel", "term": "claim_title"}]},
      {"name": "Shown", "components": [{"type": "Text", "text": "Old text"}, {"type": "TermLabel", "term": "claim_title"}]},
      {"name": "Amount", "components": [{"type": "Text", "text": "+100"}]},
      {"template": "Prefabs/Button", "name": "Ok", "set": [{"path": "Label", "type": "Text", "fields": {"text": "OK"}}]}
    ]})");
  const std::vector<std::string> found = LiteralCaptions(doc, "Pomelix/Prefabs/ResultView.json");
  ASSERT_EQ(found.size(), 2u) << "the caption without a term and the one a set entry writes";
  EXPECT_NE(found[0].find("Pomelix/Prefabs/ResultView.json: ResultView/Title writes \"恭喜过关\""), std::string::npos) << found[0];
  EXPECT_NE(found[1].find("ResultView/Ok/Label sets \"OK\""), std::string::npos) << found[1];
}

TEST(TermScan, AMissingTermNamesTheKeyAndWhereItIsUsed) {
  const OJson table = OJson::parse(R"({"terms": {"ok_title": {"English": "OK", "Chinese": "确定"}}})");
  // Neither use asks for placeholders, so only the presence of the key decides, and ok_title must
  // stay silent.
  const TermUse uses[] = {{"ok_title", "a.cpp:1", "Translate", 0}, {"no_such", "b.cpp:7", "Translate", 0}};
  const std::vector<std::string> p = UseProblems(table, uses);
  ASSERT_EQ(p.size(), 1u);
  // Compares the whole line, unlike the fragment checks elsewhere, so a change to the wording or
  // to the order of key, place and kind of use fails here.
  EXPECT_EQ(p[0], "missing term \"no_such\", used at b.cpp:7 (Translate)");
}

struct TableCase {
  const char* why;
  const char* table;
  const char* problem;  // "" for a clean table
};

// Each faulty table has a single fault, since the test accepts exactly one problem. The row with
// "b" before "a" therefore has all its texts. In the brace row "{{x}}" holds no number, so both
// languages come down to {0} and agree.
const TableCase kTables[] = {
    {"a complete, sorted table", R"({"languages": ["English", "Chinese"], "terms": {
       "a": {"English": "A {0}", "Chinese": "甲{0}"}, "b": {"English": "B", "Chinese": "乙"}}})", ""},
    {"a term without its Chinese text", R"({"languages": ["English", "Chinese"], "terms": {
       "a": {"English": "A"}}})", "term \"a\" has no Chinese text"},
    {"an empty text counts as missing", R"({"languages": ["English", "Chinese"], "terms": {
       "a": {"English": "", "Chinese": "甲"}}})", "term \"a\" has no English text"},
    {"keys out of order", R"({"languages": ["English", "Chinese"], "terms": {
       "b": {"English": "B", "Chinese": "乙"}, "a": {"English": "A", "Chinese": "甲"}}})", "term \"a\" is out of order"},
    {"a translation that dropped a placeholder", R"({"languages": ["English", "Chinese"], "terms": {
       "a": {"English": "Claim x{0}~x{1}", "Chinese": "领取 x{0}"}}})", "placeholders differ"},
    {"a brace that is not a placeholder", R"({"languages": ["English", "Chinese"], "terms": {
       "a": {"English": "{{x}} {0}", "Chinese": "{0}"}}})", ""},
    {"a language the game switches to is not listed", R"({"languages": ["English"], "terms": {}})",
     "does not list the language Chinese"},
};

class TermTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(TermTable, ReportsItsFaults) {
  const TableCase& c = GetParam();
  const std::string languages[] = {"English", "Chinese"};
  // The table must be parsed as ordered_json, which keeps keys in the order of the text. Plain
  // nlohmann::json sorts them, and the row with keys out of order could then never fail.
  const std::vector<std::string> p = TableProblems(OJson::parse(c.table), languages);
  if (*c.problem) {
    ASSERT_EQ(p.size(), 1u) << c.why;
    EXPECT_NE(p[0].find(c.problem), std::string::npos) << c.why << ": " << p[0];
  } else {
    // The message is built only when the check fails, and then p holds at least one line, so p[0]
    // exists.
    EXPECT_TRUE(p.empty()) << c.why << ": " << p[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TermTable, ::testing::ValuesIn(kTables));

}  // namespace
