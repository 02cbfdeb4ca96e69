#pragma once
// [SECTION] FontLibrary: the font every label uses, found once.
//
// The game's text is Chinese, so the font must have CJK glyphs: by default fontconfig is asked
// for WenQuanYi Micro Hei (fonts-wqy-microhei), then for any font covering Chinese. A path set
// with SetFontPath wins (Android, where there is no fontconfig, must set one).

#include <string>

namespace engine {

class Font;

/// Process-wide font choice. Main thread only.
class FontLibrary {
 public:
  /// Uses this font file (face faceIndex of a .ttc) from now on; "" goes back to the system search.
  static void SetFontPath(const std::string& path, int faceIndex = 0);
  /// The font labels use, opened on first call; nullptr when none can be opened (logged once).
  static Font* Default();
  /// Asks fontconfig for a font with Chinese glyphs; false when there is none.
  static bool FindSystemCjkFont(std::string& path, int& faceIndex);
  /// Closes the font, SDL_ttf and fontconfig (call at shutdown); the next Default() opens it again.
  static void Shutdown();
  /// Bumped whenever the default font changes, so cached text knows to redraw.
  static unsigned generation();
  /// True the first time a code point the font lacks is reported (since the font was opened),
  /// so each is logged once; false after that, and after 256 distinct ones.
  static bool FirstReportOfMissingGlyph(char32_t codePoint);
};

}  // namespace engine
