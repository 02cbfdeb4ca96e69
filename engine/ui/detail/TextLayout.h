#pragma once
// [SECTION] Text layout helpers: UTF-8, glyph substitution, line breaking.

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Font;
}

namespace engine::detail {

/// Code points of UTF-8 text; malformed bytes, overlong forms and surrogates become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

/// What the font can draw: code points it lacks become U+25A1 (or '?' when that is missing too),
/// tabs become spaces, other control characters except '\n' are dropped. Each code point that
/// was replaced is appended to missing once.
std::u32string SubstituteMissingGlyphs(std::u32string_view text, const Font& font, std::vector<char32_t>& missing);

/// Breaks text into lines no wider than maxWidth pixels at the font's current size: at '\n',
/// after spaces, and between Chinese/Japanese/Korean characters (not before closing or after
/// opening punctuation); a word wider than the line is split between characters. maxWidth < 0
/// breaks only at '\n'.
std::vector<std::u32string> BreakLines(std::u32string_view text, const Font& font, float maxWidth);

}  // namespace engine::detail
