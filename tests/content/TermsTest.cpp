// The term table serves the game: every term the code and the templates use is in it, with an
// English and a Chinese text each, sorted, and formatted terms hold their placeholders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/content/ContentChecks.h"
#include "tests/content/TermScan.h"

using namespace contenttest;
using OJson = nlohmann::ordered_json;

namespace {

// The languages every term needs: English (the fallback) and Chinese (the game starts in it).
const std::string kLanguages[] = {"English", "Chinese"};

// Keys the code builds at run time from a literal prefix, with every ending it can produce.
// A new built key fails the scan until it is listed here.
const BuiltKey kBuiltKeys[] = {
    {"noti_tips", {"1", "2", "3", "4", "5", "6"}, "shell/boot/GamePrepare.cpp",
     "notification i shows noti_tips + ((i mod 6) + 1)"},
    {"newbie_", {"1", "2", "3"}, "screens/NewbieComponent.cpp", "the guide's pages 1..MaxIndex (3)"},
};

// Lookups of a key held in a variable, and where those keys are checked instead.
const PassThrough kPassThroughs[] = {
    {"engine/ui/TermLabel.cpp", "term", "a template's TermLabel.term, checked with the templates"},
};

// Calls whose argument is a term key without a lookup at the call.
const TermArgument kTermArguments[] = {
    {"PromCfg", 3},  // a promoted title's name term
};

// The game's code; the lookup itself (engine/i18n) and the tests are not uses.
const char* const kCodeFolders[] = {"app", "data", "engine", "flow", "gameplay", "presentation", "screens", "services", "shell"};
const char* const kNotUses[] = {"engine/i18n/"};

// The source tree scanned: $POMELIX_SOURCES (another checkout, with POMELIX_ASSETS for its
// assets), else this build's.
std::filesystem::path SourceDir() {
  const char* other = std::getenv("POMELIX_SOURCES");
  return other && *other ? std::filesystem::path(other) : std::filesystem::path(POMELIX_SOURCE_DIR);
}

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Terms : public ::testing::Test {
 protected:
  void SetUp() override {
    assets = ContentChecks::FindAssets();
    ASSERT_FALSE(assets.empty()) << "no assets folder";
    const std::filesystem::path file = assets / "Localization" / "Terms.json";
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file << " is missing";
    table = OJson::parse(ReadText(file), nullptr, false);
    ASSERT_FALSE(table.is_discarded()) << file << " is not JSON";
  }

  static std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  }

  /// Calls visit for every template and scene of the assets folder; the files that do not read.
  template <class Visit>
  std::vector<std::string> ForEachTemplate(Visit&& visit) const {
    std::vector<std::string> unreadable;
    for (const std::string& rel : ContentChecks::Files(assets, "", {".json"})) {
      nlohmann::json doc;
      std::string error;
      if (!ContentChecks::ReadJson(assets / rel, doc, error)) {
        unreadable.push_back(error);
        continue;
      }
      if (ContentChecks::Classify(doc) != JsonKind::Other) visit(doc, rel);
    }
    return unreadable;
  }

  std::filesystem::path assets;
  OJson table;
};

TEST_F(Terms, TheTableHasEveryTermInEnglishAndChineseSorted) {
  const std::vector<std::string> problems = TableProblems(table, kLanguages);
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(Terms, EveryTermTheCodeUsesIsInTheTable) {
  std::vector<TermUse> uses;
  std::vector<std::string> problems;
  size_t files = 0;
  for (const char* folder : kCodeFolders) {
    for (const std::string& file : ContentChecks::Files(SourceDir(), folder, {".cpp", ".h"})) {
      if (std::any_of(std::begin(kNotUses), std::end(kNotUses), [&](const char* p) { return file.rfind(p, 0) == 0; })) continue;
      ++files;
      const TermScanResult r = ScanSource(ReadText(SourceDir() / file), file, kBuiltKeys, kPassThroughs, kTermArguments);
      uses.insert(uses.end(), r.uses.begin(), r.uses.end());
      problems.insert(problems.end(), r.problems.begin(), r.problems.end());
    }
  }
  ASSERT_GT(files, 0u) << "no source files under " << SourceDir();
  EXPECT_FALSE(uses.empty()) << "the code looks up no term at all: the scan is broken";
  const std::vector<std::string> missing = UseProblems(table, uses);
  problems.insert(problems.end(), missing.begin(), missing.end());
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(Terms, EveryListedBuiltKeyIsInTheTable) {
  // Listed keys are checked even where the code that builds them is not part of this tree yet.
  std::vector<TermUse> uses;
  for (const BuiltKey& b : kBuiltKeys) {
    for (const std::string& e : b.endings) uses.push_back({b.prefix + e, b.file, "built: " + b.why, 0});
  }
  const std::vector<std::string> problems = UseProblems(table, uses);
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(Terms, EveryTermTheTemplatesUseIsInTheTable) {
  std::vector<TermUse> uses;
  std::vector<std::string> problems = ForEachTemplate([&](const nlohmann::json& doc, const std::string& rel) {
    const std::vector<TermUse> found = ScanTemplate(doc, rel);
    uses.insert(uses.end(), found.begin(), found.end());
  });
  const std::vector<std::string> missing = UseProblems(table, uses);
  problems.insert(problems.end(), missing.begin(), missing.end());
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(Terms, NoTemplateWritesACaptionOfItsOwn) {
  // Captions come from the term table in the player's language; a text written into a template
  // would stay in one language whatever the player chose.
  std::vector<std::string> captions;
  size_t templates = 0;
  std::vector<std::string> problems = ForEachTemplate([&](const nlohmann::json& doc, const std::string& rel) {
    ++templates;
    const std::vector<std::string> found = LiteralCaptions(doc, rel);
    captions.insert(captions.end(), found.begin(), found.end());
  });
  problems.insert(problems.end(), captions.begin(), captions.end());
  EXPECT_GT(templates, 0u) << "no template under " << assets;
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

}  // namespace
