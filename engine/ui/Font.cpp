/*
 * Wraps one SDL_ttf face. Open starts the library when needed and loads the face, SetPixelSize
 * sets the size that later measuring and drawing use, and Render turns a line of text into a
 * coverage bitmap.
 */
#include "engine/ui/Font.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine {

std::unique_ptr<Font> Font::Open(const std::string& path, int faceIndex, std::string& error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
    return nullptr;
  }
  // Through SDL's file layer, so a path inside an Android APK works too.
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    error = "cannot open font " + path + ": " + SDL_GetError();
    return nullptr;
  }
  constexpr int kInitialSize = 32;
  // The 1 hands rw over to SDL_ttf, which closes it even when opening fails, so it must not be
  // closed here.
  TTF_Font* f = TTF_OpenFontIndexRW(rw, 1, kInitialSize, faceIndex);
  if (!f) {
    error = "cannot read font " + path + " face " + std::to_string(faceIndex) + ": " + TTF_GetError();
    return nullptr;
  }
  auto font = std::unique_ptr<Font>(new Font());
  font->font_ = f;
  font->path_ = path;
  font->faceIndex_ = faceIndex;
  font->pixelSize_ = kInitialSize;
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  return font;
}

Font::~Font() {
  // Once SDL_ttf has shut down, the face can no longer be closed, hence the check.
  if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

std::string Font::familyName() const {
  const char* name = TTF_FontFaceFamilyName(font_);
  return name ? name : "";
}

void Font::SetPixelSize(int pixels) {
  pixels = std::clamp(pixels, 1, 1024);
  if (pixels == pixelSize_) return;
  // The stored size changes only on success, so a failed size is tried again on the next call.
  if (TTF_SetFontSize(font_, pixels) == 0) pixelSize_ = pixels;
}

bool Font::HasGlyph(char32_t codePoint) const { return TTF_GlyphIsProvided32(font_, Uint32(codePoint)) != 0; }

int Font::lineSkip() const { return TTF_FontLineSkip(font_); }

int Font::height() const { return TTF_FontHeight(font_); }

int Font::MeasureWidth(std::string_view utf8) const {
  if (utf8.empty()) return 0;
  // A string_view need not end in a null byte, which the C call relies on.
  const std::string s(utf8);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font_, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

bool Font::Render(const std::string& utf8, int outline, CoverageBitmap& out) const {
  out = {};
  if (utf8.empty()) return false;
  TTF_SetFontOutline(font_, std::max(0, outline));
  SDL_Surface* s = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  // The outline is state of the face; left on, it would also widen later measurements.
  TTF_SetFontOutline(font_, 0);
  if (!s) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return false;
  out.width = rgba->w;
  out.height = rgba->h;
  out.alpha.resize(size_t(out.width) * size_t(out.height));
  SDL_LockSurface(rgba);
  for (int y = 0; y < out.height; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
    // The text was drawn in white, so its shape is all in the alpha, the fourth byte of an RGBA32
    // pixel. Rows are stepped by pitch because they may be padded.
    for (int x = 0; x < out.width; ++x) out.alpha[size_t(y) * size_t(out.width) + size_t(x)] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace engine
