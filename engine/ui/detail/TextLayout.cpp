/*
 * Turns UTF-8 text into code points, swaps out what a font cannot draw, and cuts the result into
 * lines that fit a pixel width. Working on std::u32string lets the line breaker index and split
 * whole characters; Width encodes each candidate line back to UTF-8 for the font to measure.
 * Nothing is kept between calls, and widths hold only for the font's current size, so text has to
 * be broken again after a size change.
 */
#include "engine/ui/detail/TextLayout.h"

#include "engine/ui/Font.h"

namespace engine::detail {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSpace(char32_t c) { return c == U' ' || c == 0x3000; }

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3100 && c <= 0x31FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool NoBreakBefore(char32_t c) {
  static constexpr std::u32string_view kClosing = U"，。、！？：；）」』】》〉”’…・ー％,.!?:;)]}%";
  return kClosing.find(c) != std::u32string_view::npos;
}

bool NoBreakAfter(char32_t c) {
  static constexpr std::u32string_view kOpening = U"（「『【《〈“‘([{";
  return kOpening.find(c) != std::u32string_view::npos;
}

// The order of the rules matters. A space clings to the text before it, so "ab cd" splits into "ab
// " and "cd". Punctuation is tested before the CJK rule, or a full stop after an ideograph could
// start a line.
bool BreakBetween(char32_t prev, char32_t cur) {
  if (IsSpace(cur)) return false;
  if (IsSpace(prev)) return true;
  if (NoBreakBefore(cur) || NoBreakAfter(prev)) return false;
  return IsCjk(prev) || IsCjk(cur);
}

std::u32string TrimRight(std::u32string s) {
  while (!s.empty() && IsSpace(s.back())) s.pop_back();
  return s;
}

std::u32string TrimLeft(std::u32string s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  return s.substr(i);
}

float Width(const Font& font, const std::u32string& s) { return float(font.MeasureWidth(EncodeUtf8(s))); }

void BreakParagraph(const std::u32string& para, const Font& font, float maxWidth, std::vector<std::u32string>& lines) {
  std::vector<std::u32string> segments;
  for (size_t i = 0; i < para.size(); ++i) {
    if (segments.empty() || BreakBetween(para[i - 1], para[i])) segments.emplace_back();
    segments.back().push_back(para[i]);
  }
  std::u32string cur;
  for (std::u32string seg : segments) {
    // Trailing spaces are left out of the measurement, so a word still fits when only the space
    // after it would overrun.
    if (Width(font, TrimRight(cur + seg)) <= maxWidth) {
      cur += seg;
      continue;
    }
    if (!TrimRight(cur).empty()) {
      lines.push_back(TrimRight(cur));
      seg = TrimLeft(seg);
    } else {
      // cur is empty or all spaces here; folding it in and trimming avoids a blank line ahead of
      // the wide segment.
      seg = TrimLeft(cur + seg);
    }
    cur.clear();
    // A word wider than the whole line goes character by character.
    while (seg.size() > 1 && Width(font, TrimRight(seg)) > maxWidth) {
      // Starting at one takes a character per pass even when it is wider than the line, so the
      // loop ends. With 10-pixel characters and maxWidth 25, "abcde" gives "ab" and "cd" and
      // leaves "e" in cur for the next segment to join.
      size_t n = 1;
      while (n + 1 < seg.size() && Width(font, seg.substr(0, n + 1)) <= maxWidth) ++n;
      lines.push_back(seg.substr(0, n));
      seg = TrimLeft(seg.substr(n));
    }
    cur = seg;
  }
  // Reached for an empty paragraph too, which keeps blank lines between two '\n'.
  lines.push_back(TrimRight(cur));
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
      len = 1;
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      len = 2;
      cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3;
      cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4;
      cp = b0 & 0x07;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text becomes one replacement, and decoding stops.
    if (i + size_t(len) > s.size()) {
      out.push_back(kReplacement);
      break;
    }
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E4 BD A0 goes 0x4, 0x13D, 0x4F60.
      cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok) {
      out.push_back(kReplacement);
      ++i;  // resynchronise on the next byte
      continue;
    }
    // The sequence is well formed but its value is not allowed, so all its bytes are consumed for
    // one replacement: C0 80 decodes to 0, below the two-byte minimum 0x80.
    if (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    out.push_back(cp);
    i += size_t(len);
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u32string SubstituteMissingGlyphs(std::u32string_view text, const Font& font, std::vector<char32_t>& missing) {
  const char32_t box = font.HasGlyph(0x25A1) ? char32_t(0x25A1) : char32_t(U'?');
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c == U'\n') {
      out.push_back(c);
      continue;
    }
    if (c == U'\t') {
      out.push_back(U' ');
      continue;
    }
    // Runs after the '\n' and '\t' cases, which would otherwise be dropped here. '\r' does go, so
    // "\r\n" ends up as '\n'.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;
    if (font.HasGlyph(c)) {
      out.push_back(c);
      continue;
    }
    bool seen = false;
    // Searches the caller's whole list, so a code point reported by an earlier call with the same
    // list is not added again.
    for (char32_t m : missing) seen = seen || m == c;
    if (!seen) missing.push_back(c);
    out.push_back(box);
  }
  return out;
}

std::vector<std::u32string> BreakLines(std::u32string_view text, const Font& font, float maxWidth) {
  std::vector<std::u32string> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find(U'\n', start);
    const std::u32string para(text.substr(start, nl == std::u32string_view::npos ? std::u32string_view::npos : nl - start));
    if (maxWidth < 0) {
      lines.push_back(para);
    } else {
      BreakParagraph(para, font, maxWidth, lines);
    }
    // Tested after the push, so empty text gives one empty line and a final '\n' adds one.
    if (nl == std::u32string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace engine::detail
