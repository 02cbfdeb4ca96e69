/*
 * Finds the localisation keys used by C++ sources and JSON templates, and checks them against the
 * term table. ScanSource blanks comments and literals with Strip, locates calls in what is left
 * and turns their arguments into TermUse entries, or into problems when a key cannot be
 * determined; ScanTemplate collects the same entries from JSON. UseProblems then looks those
 * entries up in the table, while TableProblems checks the table by itself. LiteralCaptions
 * separately reports text written straight into a template. Nothing is kept between calls.
 */
#include "tests/content/TermScan.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace contenttest {

namespace {

// The source with comments blanked out and every string literal's contents recorded; line
// breaks stay, so offsets keep their line numbers.
struct Source {
  // Has the same length as the scanned text, so an offset found here can be used on the text
  // itself, for instance to get its line number.
  std::string code;                                  // comments and literal contents as spaces
  std::vector<std::pair<size_t, std::string>> literals;  // offset of the opening quote, text
};

// One pass from left to right that jumps over a whole comment or literal at a time. That is why
// "a//b" does not start a comment and a quote inside a comment does not start a string.
Source Strip(std::string_view text) {
  Source s;
  s.code.assign(text.begin(), text.end());
  size_t i = 0;
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < s.code.size(); ++k) {
      if (s.code[k] != '\n') s.code[k] = ' ';
    }
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      const size_t end = text.find('\n', i);
      blank(i, end == std::string_view::npos ? text.size() : end);
      i = end == std::string_view::npos ? text.size() : end;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      // A block comment that is never closed runs to the end of the text.
      const size_t stop = end == std::string_view::npos ? text.size() : end + 2;
      blank(i, stop);
      i = stop;
    } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))) {
      // Raw string: R"delim( ... )delim"
      const size_t open = text.find('(', i + 2);
      if (open == std::string_view::npos) break;
      // The closing mark repeats the delimiter: for R"x(a)x" the text between quote and
      // parenthesis is x, so the search is for )x" and a plain )" inside the literal does not end
      // it.
      const std::string close = ")" + std::string(text.substr(i + 2, open - i - 2)) + "\"";
      const size_t end = text.find(close, open + 1);
      const size_t stop = end == std::string_view::npos ? text.size() : end + close.size();
      s.literals.emplace_back(i + 1, std::string(text.substr(open + 1, (end == std::string_view::npos ? text.size() : end) - open - 1)));
      blank(i + 1, stop);
      i = stop;
    } else if (c == '"' || c == '\'') {
      std::string value;
      size_t k = i + 1;
      // Stopping at a line break as well limits an unclosed quote to its own line.
      while (k < text.size() && text[k] != c && text[k] != '\n') {
        // Takes the character after a backslash as it is, so an escaped quote joins the value
        // instead of ending the literal.
        if (text[k] == '\\' && k + 1 < text.size()) {
          value += text[k + 1];
          k += 2;
        } else {
          value += text[k++];
        }
      }
      // Character literals are skipped in the same way but not recorded; without this branch '"'
      // would look like the start of a string.
      if (c == '"') s.literals.emplace_back(i, value);
      blank(i + 1, k);
      i = k + 1;
    } else {
      ++i;
    }
  }
  return s;
}

int LineOf(std::string_view text, size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size())), '\n'));
}

std::string Trim(std::string_view t) {
  size_t a = 0, b = t.size();
  while (a < b && std::isspace(static_cast<unsigned char>(t[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(t[b - 1]))) --b;
  return std::string(t.substr(a, b - a));
}

// The cast is needed because isalnum is undefined for negative values, which bytes of non-ASCII
// text can be where char is signed.
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Offsets of `name(` where name is not part of a longer identifier on its left (a "::" qualifier is fine).
std::vector<size_t> Calls(const std::string& code, const std::string& name) {
  std::vector<size_t> out;
  for (size_t p = code.find(name); p != std::string::npos; p = code.find(name, p + 1)) {
    if (p > 0 && IsIdent(code[p - 1])) continue;
    size_t q = p + name.size();
    while (q < code.size() && std::isspace(static_cast<unsigned char>(code[q]))) ++q;
    // The offset stored is that of the parenthesis, which is what Arguments takes as open. A
    // longer name such as TranslateAll drops out here, since its next character is not a
    // parenthesis.
    if (q < code.size() && code[q] == '(') out.push_back(q);
  }
  return out;
}

// The argument text between the '(' at open and its matching ')', split at top-level commas.
std::vector<std::pair<size_t, size_t>> Arguments(const std::string& code, size_t open, size_t& close) {
  std::vector<std::pair<size_t, size_t>> args;
  int depth = 0;
  size_t start = open + 1;
  // Starts on the opening parenthesis itself, so depth is 1 directly inside the call and higher in
  // nested brackets. For f(a, g(b, c)) the ranges are "a" and " g(b, c)".
  for (size_t k = open; k < code.size(); ++k) {
    const char c = code[k];
    if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      if (--depth == 0) {
        // The last argument has no comma after it and is added here. f() therefore gives one empty
        // range, not zero.
        args.emplace_back(start, k);
        close = k;
        return args;
      }
    } else if (c == ',' && depth == 1) {
      args.emplace_back(start, k);
      start = k + 1;
    }
  }
  // The call is never closed: the caller gets only the arguments that ended at a comma, possibly
  // none.
  close = code.size();
  return args;
}

// The literals whose opening quote lies in [from, to).
std::vector<std::string> LiteralsIn(const Source& s, size_t from, size_t to) {
  std::vector<std::string> out;
  for (const auto& [at, value] : s.literals) {
    if (at >= from && at < to) out.push_back(value);
  }
  return out;
}

// The argument with every literal removed and spaces dropped: what is left of the expression.
std::string Skeleton(const Source& s, size_t from, size_t to) {
  std::string out;
  for (size_t k = from; k < to; ++k) {
    // Literal contents are already spaces in code, so dropping spaces and quotes leaves only names
    // and operators: "A/" + id becomes +id, and ok ? "A" : "B" becomes ok?:.
    const char c = s.code[k];
    if (!std::isspace(static_cast<unsigned char>(c)) && c != '"') out += c;
  }
  return out;
}

bool EndsWith(const std::string& path, const std::string& tail) {
  return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

void Walk(const nlohmann::json& j, const std::string& file, const std::string& path, std::vector<TermUse>& out) {
  if (j.is_array()) {
    for (const auto& v : j) Walk(v, file, path, out);
    return;
  }
  if (!j.is_object()) return;
  // here is the path handed down to children, while uses are reported with path. A component has
  // no part in the object path, so its use is reported under the object that holds it.
  std::string here = path;
  if (j.contains("name") && j["name"].is_string()) {
    here = path.empty() ? j["name"].get<std::string>() : path + "/" + j["name"].get<std::string>();
  }
  const std::string type = j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : "";
  if (!type.empty() && j.contains("term") && j["term"].is_string()) {
    out.push_back({j["term"].get<std::string>(), file + ": " + path, type + ".term", 0});
  }
  // The second place a term can stand: an entry with a type whose fields set it, as opposed to a
  // component with its own term.
  if (!type.empty() && j.contains("fields") && j["fields"].is_object() && j["fields"].contains("term") &&
      j["fields"]["term"].is_string()) {
    out.push_back({j["fields"]["term"].get<std::string>(), file + ": " + path, type + ".term (set)", 0});
  }
  for (const auto& [k, v] : j.items()) {
    if (v.is_structured()) Walk(v, file, here, out);
  }
}

// Collects the numbers of {N} marks as a set, so repeats count once: "{0} of {1}, {0}" gives 0 and
// 1. Braces around anything but digits, or around nothing, are ignored.
std::set<int> Placeholders(const std::string& text) {
  std::set<int> out;
  for (size_t p = text.find('{'); p != std::string::npos; p = text.find('{', p + 1)) {
    if (p + 1 < text.size() && text[p + 1] == '{') {
      // Steps onto the second brace so that the next search starts after the pair; otherwise
      // "{{0}" would count as {0}.
      ++p;  // "{{" is a brace, not a placeholder
      continue;
    }
    size_t q = p + 1;
    while (q < text.size() && std::isdigit(static_cast<unsigned char>(text[q]))) ++q;
    if (q > p + 1 && q < text.size() && text[q] == '}') out.insert(std::stoi(text.substr(p + 1, q - p - 1)));
  }
  return out;
}

}  // namespace

TermScanResult ScanSource(std::string_view text, const std::string& file, std::span<const BuiltKey> built,
                          std::span<const PassThrough> through, std::span<const TermArgument> arguments) {
  TermScanResult r;
  const Source s = Strip(text);
  auto where = [&](size_t at) { return file + ":" + std::to_string(LineOf(text, at)); };
  for (size_t open : Calls(s.code, "Localization::Translate")) {
    size_t close = 0;
    const auto args = Arguments(s.code, open, close);
    // An empty call passes this test with its one empty range and is reported further down as a
    // key that is not a literal.
    if (args.size() != 1) {
      r.problems.push_back(where(open) + ": Translate with " + std::to_string(args.size()) + " arguments");
      continue;
    }
    const auto [a, b] = args[0];
    const std::vector<std::string> literals = LiteralsIn(s, a, b);
    const std::string rest = Skeleton(s, a, b);
    // The plain case: one literal and nothing else, so the key is known exactly.
    if (literals.size() == 1 && rest.empty()) {
      r.uses.push_back({literals[0], where(open), "Translate", 0});
    } else if (!literals.empty() && rest.find('+') == std::string::npos && rest.find('?') != std::string::npos) {
      // With a conditional and no addition, every literal is taken as a possible key, so each of
      // them must be in the table.
      for (const std::string& key : literals) r.uses.push_back({key, where(open), "Translate (one of a choice)", 0});
    } else if (!literals.empty() && rest.rfind('+', 0) == 0) {
      // A literal prefix with something added to it at run time.
      const std::string& prefix = literals[0];
      // The entry must match both the prefix and the end of the file path. For "Shop/" + id with
      // endings A and B, the uses become Shop/A and Shop/B.
      const auto listed = std::find_if(built.begin(), built.end(), [&](const BuiltKey& k) {
        return k.prefix == prefix && EndsWith(file, k.file);
      });
      if (listed == built.end()) {
        r.problems.push_back(where(open) + ": a key built from \"" + prefix +
                             "\" at run time is not in the list of built keys: add its endings there");
      } else {
        for (const std::string& e : listed->endings) r.uses.push_back({prefix + e, where(open), "Translate (built: " + listed->why + ")", 0});
      }
    } else if (literals.empty()) {
      // The argument's text must equal the listed one exactly, apart from outer spaces, so
      // renaming the variable means updating the list as well.
      const std::string arg = Trim(s.code.substr(a, b - a));
      const bool listed = std::any_of(through.begin(), through.end(), [&](const PassThrough& p) {
        return p.argument == arg && EndsWith(file, p.file);
      });
      if (!listed) {
        r.problems.push_back(where(open) + ": Translate(" + arg +
                             ") looks up a key held in a variable: list where its keys are checked, or use a literal");
      }
    } else {
      r.problems.push_back(where(open) + ": cannot tell which terms Translate(" + Trim(s.code.substr(a, b - a)) + ") uses");
    }
  }
  for (size_t open : Calls(s.code, "Localization::Format")) {
    size_t close = 0;
    const auto args = Arguments(s.code, open, close);
    if (args.empty()) continue;
    const auto [a, b] = args[0];
    const std::string first = Skeleton(s, a, b);
    const std::vector<std::string> literals = LiteralsIn(s, a, b);
    const size_t call = first.find("Localization::Translate(");
    // Accepts only a first argument that ends with a Translate call on a single literal. Other
    // forms add nothing here, as the loop above has already dealt with the Translate call.
    if (call != std::string::npos && literals.size() == 1 && first.substr(call) == "Localization::Translate()") {
      // The first argument is the text itself, so the rest fill placeholders: two more arguments
      // mean that {0} and {1} must both be in the term.
      const int count = static_cast<int>(args.size()) - 1;
      r.uses.push_back({literals[0], where(open), "Format with " + std::to_string(count) + " argument(s)", count});
    }
  }
  for (const TermArgument& t : arguments) {
    for (size_t open : Calls(s.code, t.callee)) {
      size_t close = 0;
      const auto args = Arguments(s.code, open, close);
      // index counts from 0; a call with too few arguments, such as another overload, is passed
      // over.
      if (static_cast<int>(args.size()) <= t.index) continue;
      const auto [a, b] = args[static_cast<size_t>(t.index)];
      const std::vector<std::string> literals = LiteralsIn(s, a, b);
      // Declarations and definitions name a parameter here; only a literal is a use.
      if (literals.size() == 1 && Skeleton(s, a, b).empty()) r.uses.push_back({literals[0], where(open), t.callee + " term", 0});
    }
  }
  return r;
}

namespace {

// The code points of UTF-8 text; a broken sequence counts as a letter (it is surely no number).
std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The leading bits give the number of bytes that follow: 110 one, 1110 two, 11110 three.
    // Anything else above ASCII, including a continuation byte standing alone, gives -1.
    const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Also true when the sequence would run past the end. Only one byte is skipped, so reading
    // resumes at the next.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload, five bits for a two-byte sequence: C3 A9 gives 3,
    // then 3 * 64 + 0x29 = 0xE9.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

bool IsLetter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c < 0xC0) return false;                    // Latin-1 signs
  if (c >= 0x2000 && c <= 0x2BFF) return false;  // general punctuation, arrows, symbols
  if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
  if (c >= 0xFF00 && c <= 0xFF20) return false;  // full-width punctuation and digits
  return true;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

bool HasTermLabel(const nlohmann::json& components) {
  for (const auto& c : components) {
    // The is_object test comes first because value() throws on anything that is not an object.
    if (c.is_object() && c.value("type", std::string()) == "TermLabel") return true;
  }
  return false;
}

void WalkCaptions(const nlohmann::json& j, const std::string& file, const std::string& path,
                  std::vector<std::string>& out) {
  if (j.is_array()) {
    for (const auto& v : j) WalkCaptions(v, file, path, out);
    return;
  }
  if (!j.is_object()) return;
  std::string here = path;
  if (j.contains("name") && j["name"].is_string()) {
    here = path.empty() ? j["name"].get<std::string>() : path + "/" + j["name"].get<std::string>();
  }
  // A TermLabel on the same object exempts its Text components, whatever they hold.
  if (j.contains("components") && j["components"].is_array() && !HasTermLabel(j["components"])) {
    for (const auto& c : j["components"]) {
      if (!c.is_object() || c.value("type", std::string()) != "Text" || !c.contains("text") || !c["text"].is_string()) continue;
      const std::string text = c["text"].get<std::string>();
      if (IsWordy(text)) out.push_back(file + ": " + here + " writes \"" + text + "\" (give it a TermLabel and a term)");
    }
  }
  // Overrides are checked on their own: a text set from outside is reported whether or not the
  // target object has a TermLabel.
  if (j.contains("set") && j["set"].is_array()) {
    for (const auto& s : j["set"]) {
      if (!s.is_object() || s.value("type", std::string()) != "Text" || !s.contains("fields") || !s["fields"].is_object()) continue;
      const auto& f = s["fields"];
      if (f.contains("text") && f["text"].is_string() && IsWordy(f["text"].get<std::string>())) {
        out.push_back(file + ": " + here + "/" + s.value("path", std::string()) + " sets \"" + f["text"].get<std::string>() +
                      "\" (give it a TermLabel and a term)");
      }
    }
  }
  for (const auto& [k, v] : j.items()) {
    // Components were handled above; the other branches, children and set entries among them, are
    // still walked.
    if (k != "components" && v.is_structured()) WalkCaptions(v, file, here, out);
  }
}

}  // namespace

bool IsWordy(std::string_view text) {
  const std::vector<char32_t> cps = CodePoints(text);
  for (size_t i = 0; i < cps.size(); ++i) {
    if (!IsLetter(cps[i])) continue;
    // An x touching a digit is a multiplication sign, so "x3" and "2x" are not words. "Lv3" is,
    // because of its L, and so is "3 x", where a space lies between.
    const bool times = (cps[i] == 'x' || cps[i] == 'X') &&
                       ((i > 0 && IsDigit(cps[i - 1])) || (i + 1 < cps.size() && IsDigit(cps[i + 1])));
    if (!times) return true;
  }
  return false;
}

std::vector<std::string> LiteralCaptions(const nlohmann::json& doc, const std::string& file) {
  std::vector<std::string> out;
  WalkCaptions(doc, file, "", out);
  return out;
}

std::vector<TermUse> ScanTemplate(const nlohmann::json& doc, const std::string& file) {
  std::vector<TermUse> out;
  Walk(doc, file, "", out);
  return out;
}

// ordered_json keeps the keys in file order, which the sorting check depends on; plain json would
// sort them and hide any disorder.
std::vector<std::string> TableProblems(const nlohmann::ordered_json& table, std::span<const std::string> languages) {
  std::vector<std::string> out;
  if (!table.is_object() || !table.contains("terms") || !table["terms"].is_object()) {
    out.push_back("the term table is not {\"languages\": [...], \"terms\": {...}}");
    return out;
  }
  std::set<std::string> listed;
  if (table.contains("languages") && table["languages"].is_array()) {
    for (const auto& l : table["languages"]) {
      if (l.is_string()) listed.insert(l.get<std::string>());
    }
  }
  for (const std::string& l : languages) {
    if (!listed.count(l)) out.push_back("the term table does not list the language " + l);
  }
  std::string previous;
  for (const auto& [key, texts] : table["terms"].items()) {
    // Each key is compared only with the one just before it, so A, C, B, D gives a single report,
    // for B.
    if (!previous.empty() && key < previous) out.push_back("term \"" + key + "\" is out of order: it belongs before \"" + previous + "\"");
    previous = key;
    if (!texts.is_object()) {
      out.push_back("term \"" + key + "\" is not an object of texts by language");
      continue;
    }
    std::set<int> first;
    std::string firstLanguage;
    for (const std::string& l : languages) {
      if (!texts.contains(l) || !texts[l].is_string() || texts[l].get<std::string>().empty()) {
        out.push_back("term \"" + key + "\" has no " + l + " text");
        continue;
      }
      const std::set<int> p = Placeholders(texts[l].get<std::string>());
      // The first language that has a text becomes the reference for the others. A missing or
      // empty text is reported above and never compared.
      if (firstLanguage.empty()) {
        first = p;
        firstLanguage = l;
      } else if (p != first) {
        out.push_back("term \"" + key + "\": the " + l + " text's placeholders differ from the " + firstLanguage + " text's");
      }
    }
  }
  return out;
}

std::vector<std::string> UseProblems(const nlohmann::ordered_json& table, std::span<const TermUse> uses) {
  std::vector<std::string> out;
  if (!table.is_object() || !table.contains("terms") || !table["terms"].is_object()) return {"the term table has no terms"};
  const auto& terms = table["terms"];
  for (const TermUse& u : uses) {
    if (!terms.contains(u.key)) {
      out.push_back("missing term \"" + u.key + "\", used at " + u.where + " (" + u.how + ")");
      continue;
    }
    // Goes through the languages the term itself holds, so a text in any of them must have the
    // placeholders.
    for (const auto& [language, text] : terms[u.key].items()) {
      if (!text.is_string()) continue;
      const std::set<int> p = Placeholders(text.get<std::string>());
      // Does nothing for uses with a count of 0, whose key only has to exist. Placeholders beyond
      // the count are not reported.
      for (int i = 0; i < u.placeholders; ++i) {
        if (!p.count(i)) {
          out.push_back("term \"" + u.key + "\" (" + language + ") has no {" + std::to_string(i) + "}, which " + u.where +
                        " fills (" + u.how + ")");
        }
      }
    }
  }
  return out;
}

}  // namespace contenttest
