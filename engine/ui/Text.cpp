/*
 * Lays out a label's text, rasterises it into a texture and emits one quad that shows it.
 * PopulateMesh gathers what affects the pixels into a Key and calls Redraw when that differs from
 * the last drawn key. Redraw works in whole pixels and stores its sizes and offsets divided by
 * ppu, and PopulateMesh then uses these to place the quad in the rect. An empty result leaves
 * texture_ null, and then no quad is added.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/TextLayout.h"

namespace engine {
namespace {

constexpr int kMaxTextureSide = 4096;  // pixels; larger labels are cut (and logged)

struct Layout {
  int px = 0;
  std::vector<std::u32string> lines;
  int lineStep = 0;
  int lineHeight = 0;
  int blockW = 0;
  int blockH = 0;
};

// Changes the font's pixel size and leaves it so. Redraw's later Render calls depend on this, so
// the last layout made before them must be the one that is drawn.
Layout LayOut(Font& font, const std::u32string& chars, int px, float wrapWidth, float lineSpacing) {
  Layout l;
  font.SetPixelSize(px);
  l.px = font.pixelSize();
  l.lines = detail::BreakLines(chars, font, wrapWidth);
  // A negative spacing is clamped to 0, which stacks the lines instead of running them upwards.
  l.lineStep = std::max(0, int(std::lround(float(font.lineSkip()) * lineSpacing)));
  l.lineHeight = font.height();
  for (const auto& line : l.lines) l.blockW = std::max(l.blockW, font.MeasureWidth(detail::EncodeUtf8(line)));
  // The last line takes its full height, the others one step each: 3 lines with step 30 and height
  // 34 give 2 * 30 + 34 = 94.
  l.blockH = l.lines.empty() ? 0 : int(l.lines.size() - 1) * l.lineStep + l.lineHeight;
  return l;
}

// Premultiplied RGBA accumulation of layers drawn over each other.
struct Canvas32 {
  int w = 0, h = 0;
  std::vector<glm::vec4> px;
  // Draws a coverage bitmap in colour c with its top-left at (ox, oy). Pixels outside the canvas
  // are dropped, which is also how oversized labels get cut.
  void Blend(const CoverageBitmap& bmp, int ox, int oy, const Color& c) {
    for (int y = 0; y < bmp.height; ++y) {
      const int ty = oy + y;
      if (ty < 0 || ty >= h) continue;
      for (int x = 0; x < bmp.width; ++x) {
        const int tx = ox + x;
        if (tx < 0 || tx >= w) continue;
        const float a = float(bmp.alpha[size_t(y) * size_t(bmp.width) + size_t(x)]) / 255.0f * c.a;
        if (a <= 0) continue;
        glm::vec4& d = px[size_t(ty) * size_t(w) + size_t(tx)];
        // Source-over with premultiplied colour: half-transparent white over opaque black gives
        // colour 0.5 + 0 * 0.5 = 0.5 and alpha 0.5 + 1 * 0.5 = 1.
        d = glm::vec4(c.r * a, c.g * a, c.b * a, a) + d * (1.0f - a);
      }
    }
  }
};

std::string CodePointName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
  return buf;
}

void WarnMissing(const std::vector<char32_t>& missing, const std::string& text) {
  for (char32_t c : missing) {
    if (!FontLibrary::FirstReportOfMissingGlyph(c)) continue;
    std::string sample = text.substr(0, 40);
    Log::Warn("text: the font has no glyph for " + CodePointName(c) + "; drawn as a box (in \"" + sample + "\")");
  }
}

}  // namespace

// The results are reset first, so an early return never leaves values of the previous text in the
// getters.
void Text::Redraw(const Key& key) {
  renderedPixelSize_ = 0;
  renderedLines_ = 0;
  renderedText_.clear();
  renderedSize_ = glm::vec2(0.0f);
  Font* font = key.text.empty() ? nullptr : FontLibrary::Default();
  if (!font) {
    texture_.reset();
    return;
  }
  std::vector<char32_t> missing;
  const std::u32string chars = detail::SubstituteMissingGlyphs(detail::DecodeUtf8(key.text), *font, missing);
  WarnMissing(missing, key.text);
  renderedText_ = detail::EncodeUtf8(chars);

  const float ppu = key.ppu;
  const bool wrap = key.hwrap == HorizontalWrapMode::Wrap;
  const float wrapWidth = wrap ? key.rectW * ppu : -1.0f;
  // The extra half pixel absorbs float rounding, so a block of 100 pixels still fits a rect that
  // comes out as 99.999.
  const float maxH = key.rectH * ppu + 0.5f;
  const float maxW = key.rectW * ppu + 0.5f;
  auto fits = [&](const Layout& l) { return float(l.blockH) <= maxH && (wrap || float(l.blockW) <= maxW); };

  Layout l;
  // Binary search for the largest size that fits, which relies on larger sizes not fitting once a
  // smaller one fails. With sizes 10 to 40 it tries 25 first, then 33 if that fits or 17 if not.
  // When nothing fits, best stays at the minimum.
  if (key.bestFit) {
    int lo = std::max(1, int(std::lround(float(key.minSize) * ppu)));
    int hi = std::max(lo, int(std::lround(float(key.maxSize) * ppu)));
    int best = lo;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      if (fits(LayOut(*font, chars, mid, wrapWidth, key.lineSpacing))) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    // Laid out again because the last size tried may not be best, and the font must be left at the
    // size that is rendered.
    l = LayOut(*font, chars, best, wrapWidth, key.lineSpacing);
  } else {
    l = LayOut(*font, chars, std::max(1, int(std::lround(float(key.fontSize) * ppu))), wrapWidth, key.lineSpacing);
  }
  if (key.vwrap == VerticalWrapMode::Truncate) {
    // Counts the lines that fit whole. With step 30, height 34 and maxH 70.5, the bottoms are 34,
    // 64 and 94, so two lines stay. If even the first is too tall, none is drawn.
    size_t keep = 0;
    while (keep < l.lines.size() && float(int(keep) * l.lineStep + l.lineHeight) <= maxH) ++keep;
    l.lines.resize(keep);
    l.blockH = keep == 0 ? 0 : int(keep - 1) * l.lineStep + l.lineHeight;
  }
  renderedPixelSize_ = l.px;
  renderedLines_ = int(l.lines.size());

  std::vector<CoverageBitmap> glyphs(l.lines.size()), outlines(l.lines.size());
  const int o = key.outline > 0 ? std::max(1, int(std::lround(key.outline * ppu))) : 0;
  const int sx = int(std::lround(key.shadow.x * ppu)), sy = int(std::lround(key.shadow.y * ppu));
  const bool shadow = (sx != 0 || sy != 0) && key.shadowColor.a > 0;
  // Taken from the rendered bitmaps, not from the measured width in l, so alignment and texture
  // size match the actual pixels.
  int blockW = 0;
  for (size_t i = 0; i < l.lines.size(); ++i) {
    const std::string utf8 = detail::EncodeUtf8(l.lines[i]);
    font->Render(utf8, 0, glyphs[i]);
    if (o > 0) font->Render(utf8, o, outlines[i]);
    blockW = std::max(blockW, glyphs[i].width);
  }
  // Margins make room for the effects on the side where they fall. With o = 2, sx = 3 and sy = -4
  // (right and down), left and top get 2, right 5 and bottom 6.
  const int mL = o + (shadow ? std::max(0, -sx) : 0), mR = o + (shadow ? std::max(0, sx) : 0);
  const int mT = o + (shadow ? std::max(0, sy) : 0), mB = o + (shadow ? std::max(0, -sy) : 0);
  int w = blockW + mL + mR, h = l.blockH + mT + mB;
  if (blockW == 0 || l.blockH == 0) {
    texture_.reset();
    renderedSize_ = {float(blockW) / ppu, float(l.blockH) / ppu};
    return;
  }
  if (w > kMaxTextureSide || h > kMaxTextureSide) {
    Log::Warn("text: label of " + std::to_string(w) + "x" + std::to_string(h) + " pixels cut to " +
              std::to_string(kMaxTextureSide) + " (in \"" + key.text.substr(0, 40) + "\")");
    w = std::min(w, kMaxTextureSide);
    h = std::min(h, kMaxTextureSide);
  }

  Canvas32 c{w, h, std::vector<glm::vec4>(size_t(w) * size_t(h), glm::vec4(0.0f))};
  // Aligns a line within the block only: a 60 pixel line in a centred block of 100 starts at 20.
  // PopulateMesh aligns the block within the rect.
  auto lineX = [&](size_t i) {
    const int lw = glyphs[i].width;
    switch (key.alignment) {
      case TextAnchor::UpperCenter:
      case TextAnchor::MiddleCenter:
      case TextAnchor::LowerCenter: return (blockW - lw) / 2;
      case TextAnchor::UpperRight:
      case TextAnchor::MiddleRight:
      case TextAnchor::LowerRight: return blockW - lw;
      default: return 0;
    }
  };
  // Layer by layer over all lines, so a tight line spacing never lets a shadow cover text.
  if (shadow) {
    for (size_t i = 0; i < l.lines.size(); ++i) {
      // Canvas rows run downwards while the shadow offset is y up, hence the minus on sy.
      const int x = mL + lineX(i) + sx, y = mT + int(i) * l.lineStep - sy;
      if (o > 0) {
        c.Blend(outlines[i], x - o, y - o, key.shadowColor);
      } else {
        c.Blend(glyphs[i], x, y, key.shadowColor);
      }
    }
  }
  if (o > 0) {
    for (size_t i = 0; i < l.lines.size(); ++i) {
      c.Blend(outlines[i], mL + lineX(i) - o, mT + int(i) * l.lineStep - o, key.outlineColor);
    }
  }
  // Drawn opaque; the colour's alpha is applied to the quad's vertices in PopulateMesh.
  const Color textColor(key.r, key.g, key.b, 1.0f);
  for (size_t i = 0; i < l.lines.size(); ++i) c.Blend(glyphs[i], mL + lineX(i), mT + int(i) * l.lineStep, textColor);

  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < c.px.size(); ++i) {
    const glm::vec4 p = c.px[i];
    // Undoes the premultiplication for the texture: colour 0.25 at alpha 0.5 is stored as 0.5.
    // Empty pixels skip the division by zero.
    const glm::vec3 straight = p.a > 0 ? glm::vec3(p) / p.a : glm::vec3(0.0f);
    for (int k = 0; k < 3; ++k) rgba[i * 4 + size_t(k)] = uint8_t(std::lround(std::clamp(straight[k], 0.0f, 1.0f) * 255.0f));
    rgba[i * 4 + 3] = uint8_t(std::lround(std::clamp(p.a, 0.0f, 1.0f) * 255.0f));
  }
  if (texture_) {
    texture_->SetPixels(w, h, std::move(rgba));
  } else {
    texture_ = Texture::FromPixels(w, h, std::move(rgba), true);
  }
  textureSize_ = {float(w) / ppu, float(h) / ppu};
  blockOrigin_ = {-float(mL) / ppu, float(mT) / ppu};
  renderedSize_ = {float(blockW) / ppu, float(l.blockH) / ppu};
}

void Text::PopulateMesh(UiMesh& mesh, float pixelsPerUnit) {
  const UiRect r = rectTransform().rect();
  Key key;
  key.text = text;
  key.fontSize = fontSize;
  key.minSize = resizeTextMinSize;
  key.maxSize = resizeTextMaxSize;
  // Redraw divides by ppu, so a zero or negative scale is replaced by 1.
  key.ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
  key.lineSpacing = lineSpacing;
  key.bestFit = resizeTextForBestFit;
  key.hwrap = horizontalOverflow;
  key.vwrap = verticalOverflow;
  // Only what changes the pixels is part of the key: a plain label does not redraw when its rect moves or grows.
  key.rectW = (key.hwrap == HorizontalWrapMode::Wrap || key.bestFit) ? r.width : 0;
  key.rectH = (key.vwrap == VerticalWrapMode::Truncate || key.bestFit) ? r.height : 0;
  key.outline = outlineWidth;
  // The colour of an effect that is off is blanked, so changing it does not cause a redraw.
  key.outlineColor = outlineWidth > 0 ? outlineColor : Color::Clear();
  key.shadow = shadowOffset;
  key.shadowColor = shadowOffset != glm::vec2(0.0f) ? shadowColor : Color::Clear();
  key.r = color.r;
  key.g = color.g;
  key.b = color.b;
  key.alignment = alignment;
  key.fontGeneration = FontLibrary::generation();
  if (!drawn_ || !(key == key_)) {
    Redraw(key);
    key_ = key;
    drawn_ = true;
  }
  if (!texture_) return;

  const float bw = renderedSize_.x, bh = renderedSize_.y;
  float x = r.x, top = r.y + r.height;
  switch (alignment) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter: x = r.x + (r.width - bw) * 0.5f; break;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: x = r.x + r.width - bw; break;
    default: break;
  }
  // With y up, a block 40 high in a rect 100 high has its middle-aligned top at (100 + 40) / 2 =
  // 70, leaving 30 above and below.
  switch (alignment) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight: top = r.y + (r.height + bh) * 0.5f; break;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight: top = r.y + bh; break;
    default: break;
  }
  glm::vec2 tl = glm::vec2(x, top) + blockOrigin_;
  // An unrotated label at its native scale lands on whole pixels, or glyphs blur.
  const glm::mat4& m = transform().localToWorld();
  const float ppu = key.ppu;
  if (std::abs(m[0][1]) < 1e-4f && std::abs(m[1][0]) < 1e-4f && std::abs(m[0][0] - ppu) < 1e-3f * ppu &&
      std::abs(m[1][1] - ppu) < 1e-3f * ppu) {
    const glm::vec2 world(m * glm::vec4(tl, 0.0f, 1.0f));
    // The correction is found in pixels and divided back into local units: at ppu 2, a world x of
    // 10.4 moves tl.x by -0.2.
    tl += (glm::round(world) - world) / ppu;
  }
  mesh.texture = texture_;
  // v is flipped because the first texture row is the top of the label. The vertices are white
  // since the text colour is already in the pixels.
  mesh.AddRect({tl.x, tl.y - textureSize_.y}, {tl.x + textureSize_.x, tl.y}, {0, 1}, {1, 0}, {1, 1, 1, color.a});
}

}  // namespace engine
