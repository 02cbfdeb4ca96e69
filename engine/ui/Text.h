#pragma once
// [SECTION] Text: a label drawn with the CJK-capable default font, cached as one texture.
//
// The text is rasterised at screen resolution (font size x canvas scale) into an RGBA texture
// that is redrawn only when what it shows changes (text, size, colour, rect width, effects...);
// a change of the colour's alpha alone (fades) does not redraw it. Glyphs the font lacks
// (emoji, unassigned code points) are drawn as a box and logged once each.

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/render/Texture.h"
#include "engine/templates/Field.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// Where the text block sits in the rect.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };  // Wrap: break lines at the rect's width
enum class VerticalWrapMode { Truncate, Overflow };  // Truncate: drop lines below the rect

/// A text label. Default colour white.
class Text : public Graphic {
 public:
  std::string text;                                              // UTF-8; '\n' breaks lines
  int fontSize = 28;                                             // canvas units (em size)
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;                                         // multiple of the font's line height
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  bool resizeTextForBestFit = false;                             // shrink (or grow) to fit the rect
  int resizeTextMinSize = 10;                                    // canvas units, best fit only
  int resizeTextMaxSize = 40;                                    // canvas units, best fit only
  Color outlineColor = Color::Black();
  float outlineWidth = 0;                                        // canvas units; 0 = no outline
  Color shadowColor{0, 0, 0, 0.5f};
  glm::vec2 shadowOffset{0.0f};                                  // canvas units, y up; zero = no shadow

  /// One quad with the label's texture, redrawn first when what it shows changed.
  void PopulateMesh(UiMesh& mesh, float pixelsPerUnit) override;

  /// The texture of the last draw (nullptr before the first one or when the text is empty).
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  /// Font size in pixels used by the last draw (best fit may differ from fontSize).
  int renderedPixelSize() const { return renderedPixelSize_; }
  /// Lines of the last draw.
  int renderedLineCount() const { return renderedLines_; }
  /// The text as drawn by the last draw (missing glyphs replaced), UTF-8.
  const std::string& renderedText() const { return renderedText_; }
  /// Size of the text block of the last draw, canvas units (effects not included).
  glm::vec2 renderedSize() const { return renderedSize_; }

  static constexpr auto Fields = std::tuple_cat(
      Graphic::kGraphicFields,
      std::tuple{Field("text", &Text::text), Field("fontSize", &Text::fontSize), Field("alignment", &Text::alignment),
                 Field("lineSpacing", &Text::lineSpacing), Field("horizontalOverflow", &Text::horizontalOverflow),
                 Field("verticalOverflow", &Text::verticalOverflow),
                 Field("resizeTextForBestFit", &Text::resizeTextForBestFit),
                 Field("resizeTextMinSize", &Text::resizeTextMinSize),
                 Field("resizeTextMaxSize", &Text::resizeTextMaxSize), Field("outlineColor", &Text::outlineColor),
                 Field("outlineWidth", &Text::outlineWidth), Field("shadowColor", &Text::shadowColor),
                 Field("shadowOffset", &Text::shadowOffset)});

 private:
  struct Key {
    std::string text;
    int fontSize = 0, minSize = 0, maxSize = 0;
    float ppu = 0, lineSpacing = 0, rectW = 0, rectH = 0, outline = 0;
    float r = 0, g = 0, b = 0;
    Color outlineColor, shadowColor;
    glm::vec2 shadow{0.0f};
    TextAnchor alignment{};
    HorizontalWrapMode hwrap{};
    VerticalWrapMode vwrap{};
    bool bestFit = false;
    unsigned fontGeneration = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  void Redraw(const Key& key);

  std::shared_ptr<Texture> texture_;
  Key key_;
  bool drawn_ = false;
  glm::vec2 blockOrigin_{0.0f};  // texture top-left in local units, relative to the block's top-left
  glm::vec2 textureSize_{0.0f};  // local units
  int renderedPixelSize_ = 0;
  int renderedLines_ = 0;
  std::string renderedText_;
  glm::vec2 renderedSize_{0.0f};
};

template <>
struct EnumInfo<TextAnchor> {
  static constexpr std::pair<std::string_view, TextAnchor> kValues[] = {
      {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight}};
};

template <>
struct EnumInfo<HorizontalWrapMode> {
  static constexpr std::pair<std::string_view, HorizontalWrapMode> kValues[] = {
      {"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}};
};

template <>
struct EnumInfo<VerticalWrapMode> {
  static constexpr std::pair<std::string_view, VerticalWrapMode> kValues[] = {
      {"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}};
};

}  // namespace engine
