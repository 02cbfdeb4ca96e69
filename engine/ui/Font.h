#pragma once
// [SECTION] Font: one face of a TrueType/OpenType file (SDL2_ttf), measured and drawn at a pixel size.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

/// Glyph coverage of one line of text: width * height bytes 0..255, top row first.
struct CoverageBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;
};

/// An open font face. Main thread only; the size is state (set it before measuring or drawing).
class Font {
 public:
  /// Opens face faceIndex of a font file (.ttf, .otf, .ttc); nullptr with error set on failure.
  static std::unique_ptr<Font> Open(const std::string& path, int faceIndex, std::string& error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Where the face was read from, which face, and its family name.
  const std::string& path() const { return path_; }
  int faceIndex() const { return faceIndex_; }
  std::string familyName() const;

  /// Em size in pixels (1..1024).
  void SetPixelSize(int pixels);
  /// The current em size in pixels.
  int pixelSize() const { return pixelSize_; }
  /// True when the face has a glyph for the code point (no fallback box).
  bool HasGlyph(char32_t codePoint) const;
  /// Distance between baselines of two lines, pixels.
  int lineSkip() const;
  /// Height of one line's bitmap, pixels.
  int height() const;
  /// Width of a line of UTF-8 text, pixels (0 for empty text).
  int MeasureWidth(std::string_view utf8) const;
  /// Draws one line; outline > 0 draws only the outline stroke of that many pixels, which is
  /// 2 * outline larger in each direction. False (and an empty bitmap) for empty text.
  bool Render(const std::string& utf8, int outline, CoverageBitmap& out) const;

 private:
  Font() = default;
  TTF_Font* font_ = nullptr;
  std::string path_;
  int faceIndex_ = 0;
  int pixelSize_ = 0;
};

}  // namespace engine
