/*
 * Keeps one shared label font, opened on first demand and held in a single LibraryState. Default
 * returns the open face, or else opens the override path or, without one, a system font with
 * Chinese glyphs found through fontconfig. A failure is remembered until SetFontPath or Shutdown
 * clears it. Both of those also destroy the font and bump the generation, so a pointer from
 * Default must not be used after generation() changes.
 */
#include "engine/ui/FontLibrary.h"

#include <memory>
#include <set>

#include <SDL_ttf.h>

#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#define POMELIX_HAVE_FONTCONFIG 1
#include <fontconfig/fontconfig.h>
#endif

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

namespace engine {
namespace {

struct LibraryState {
  std::string overridePath;
  int overrideIndex = 0;
  std::unique_ptr<Font> font;
  bool failed = false;  // tried and failed; do not retry (and log) every frame
  unsigned generation = 1;
  std::set<char32_t> reportedMissing;
  bool fontconfigStarted = false;
  ~LibraryState() { Close(); }
  // Runs from Shutdown and again from the destructor at exit; the emptied pointer, TTF_WasInit and
  // fontconfigStarted keep a repeat from releasing things twice. The face goes first, as SDL_ttf
  // fonts have to be closed before TTF_Quit.
  void Close() {
    font.reset();
    if (TTF_WasInit()) TTF_Quit();
#if defined(POMELIX_HAVE_FONTCONFIG)
    // Frees fontconfig's caches; nothing else in the game uses fontconfig.
    if (fontconfigStarted) FcFini();
#endif
    fontconfigStarted = false;
  }
};

LibraryState& S() {
  static LibraryState s;
  return s;
}

}  // namespace

// Opens nothing itself, so a bad path shows up at the next Default call.
void FontLibrary::SetFontPath(const std::string& path, int faceIndex) {
  LibraryState& s = S();
  s.overridePath = path;
  s.overrideIndex = faceIndex;
  s.font.reset();
  s.failed = false;
  s.reportedMissing.clear();
  ++s.generation;
}

unsigned FontLibrary::generation() { return S().generation; }

bool FontLibrary::FirstReportOfMissingGlyph(char32_t codePoint) {
  constexpr size_t kMaxReported = 256;  // odd text must not flood the log
  auto& reported = S().reportedMissing;
  // insert().second is false for a repeat, so a code point is reported once; with 256 stored, new
  // ones return false as well, until the set is cleared.
  return reported.size() < kMaxReported && reported.insert(codePoint).second;
}

bool FontLibrary::FindSystemCjkFont(std::string& path, int& faceIndex) {
#if !defined(POMELIX_HAVE_FONTCONFIG)
  (void)path;
  (void)faceIndex;
  return false;
#else
  constexpr const char* kPreferredFamily = "WenQuanYi Micro Hei";
  if (!FcInit()) return false;
  S().fontconfigStarted = true;
  bool found = false;
  // Writes path and faceIndex only when the font passes every test, so a rejected candidate leaves
  // them untouched.
  auto takeIfCjk = [&](FcPattern* font) {
    FcCharSet* cs = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
    if (!FcCharSetHasChar(cs, 0x4E2D) || !FcCharSetHasChar(cs, 0x6587)) return false;  // 中, 文
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    // The string belongs to the pattern, so it is copied before the match or set is destroyed.
    path = reinterpret_cast<const char*>(file);
    faceIndex = index;
    return true;
  };
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kPreferredFamily));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  // fontconfig expects both substitutions to be applied to a pattern before it is matched.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    // FcFontMatch gives the closest font it has, even from another family, so the glyphs still
    // need checking.
    found = takeIfCjk(match);
    FcPatternDestroy(match);
  }
  if (!found) {
    // The preferred family is missing and the best match lacks Chinese: take any font that has it.
    if (FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
      for (int i = 0; i < set->nfont && !found; ++i) found = takeIfCjk(set->fonts[i]);
      FcFontSetDestroy(set);
    }
  }
  FcPatternDestroy(pattern);
  return found;
#endif
}

Font* FontLibrary::Default() {
  LibraryState& s = S();
  if (s.font) return s.font.get();
  if (s.failed) return nullptr;
  std::string path = s.overridePath;
  int index = s.overrideIndex;
  // A set path skips the search, and index then stays the override's.
  if (path.empty() && !FindSystemCjkFont(path, index)) {
    Log::Error("text: no font with Chinese glyphs found (install fonts-wqy-microhei or set a font path); labels stay empty");
    s.failed = true;
    return nullptr;
  }
  std::string error;
  s.font = Font::Open(path, index, error);
  if (!s.font) {
    Log::Error("text: " + error + "; labels stay empty");
    s.failed = true;
    return nullptr;
  }
  Log::Info("text: font " + s.font->familyName() + " (" + path + " face " + std::to_string(index) + ")");
  return s.font.get();
}

void FontLibrary::Shutdown() {
  LibraryState& s = S();
  // The override path and index survive, so a later Default call can open the font again.
  s.Close();
  s.failed = false;
  s.reportedMissing.clear();
  ++s.generation;
}

}  // namespace engine
