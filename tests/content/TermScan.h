#pragma once
// [SECTION] TermScan: which localization terms the code and the templates use, and what the term
// table must hold for them. Every problem is one line naming the key and where it is used.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace contenttest {

/// One use of a term key.
struct TermUse {
  std::string key;
  std::string where;     // "shell/boot/GamePrepare.cpp:63", "Pomelix/Prefabs/FailView.json: FailView/Tips"
  std::string how;       // "Translate", "Format with 2 arguments", "TermLabel.term", ...
  int placeholders = 0;  // {0}..{n-1} the text must hold (a Format call's arguments)
};

/// A key the code builds from a literal prefix at run time, with every ending it can get.
struct BuiltKey {
  std::string prefix;                  // "noti_tips"
  std::vector<std::string> endings;    // "1" ... "6"
  std::string file;                    // the source file that builds it
  std::string why;                     // where the endings come from
};

/// A lookup of a key held in a variable, and where those keys are checked instead.
struct PassThrough {
  std::string file;      // the source file
  std::string argument;  // the argument as written ("term")
  std::string why;
};

/// A constructor or function whose argument at `index` is a term key (a promoted title's name).
struct TermArgument {
  std::string callee;  // "PromCfg"
  int index = 0;       // argument position, from 0
};

/// What a scan found: the uses, and the lookups it cannot resolve to keys.
struct TermScanResult {
  std::vector<TermUse> uses;
  std::vector<std::string> problems;
};

/// Term uses in C++ source text: Localization::Translate with a literal key, keys chosen between
/// literals (c ? "a" : "b"), keys built from a listed prefix (each listed ending), Format of a
/// translated literal key (with its argument count), and the term arguments of the listed calls.
/// Comments and string contents are skipped. A built key not listed, or a variable key not
/// listed as a pass-through, is a problem naming the file and line.
TermScanResult ScanSource(std::string_view text, const std::string& file, std::span<const BuiltKey> built,
                          std::span<const PassThrough> through, std::span<const TermArgument> arguments);

/// Term uses of a template or scene: every component (or "set" entry) with a string "term" field.
std::vector<TermUse> ScanTemplate(const nlohmann::json& doc, const std::string& file);

/// True when a template's text reads as words in some language (a letter of any script); digits,
/// signs, punctuation and an "x" or "X" beside a digit ("X5", "x10") are not words.
bool IsWordy(std::string_view text);

/// Captions written into a template: every Text (or a "set" entry's Text) whose text is wordy on
/// an object that has no TermLabel, one line each naming the file, the object and the text.
std::vector<std::string> LiteralCaptions(const nlohmann::json& doc, const std::string& file);

/// Faults of the term table itself: the languages it must list (English and Chinese), a term
/// without text in one of them, keys out of sorted order, and placeholders ({0}, {1}, ...) that
/// one language has and another lacks.
std::vector<std::string> TableProblems(const nlohmann::ordered_json& table, std::span<const std::string> languages);

/// The uses the table cannot serve: a missing key, or a Format whose text lacks a placeholder.
std::vector<std::string> UseProblems(const nlohmann::ordered_json& table, std::span<const TermUse> uses);

}  // namespace contenttest
