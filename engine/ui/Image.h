#pragma once
// [SECTION] Image: a sprite (or a plain colour) drawn simple, 9-sliced or filled.

#include <tuple>
#include <utility>

#include "engine/render/SpriteAtlas.h"
#include "engine/templates/Field.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// How the sprite covers the rect.
enum class ImageType {
  Simple,  // stretched over the rect
  Sliced,  // 9-slice: the sprite's borders keep their size, the middle stretches
  Filled,  // only the fillAmount part is drawn (bars, cooldown rings)
};

/// Filled images: which way the fill grows.
enum class FillMethod {
  Horizontal,  // fillOrigin 0 = from the left, 1 = from the right
  Vertical,    // fillOrigin 0 = from the bottom, 1 = from the top
  Radial360,   // fillOrigin 0 = bottom, 1 = right, 2 = top, 3 = left; sweeps round the centre
};

/// A sprite or, with no sprite, a rect of plain colour. One canvas unit per sprite pixel.
class Image : public Graphic {
 public:
  SpritePtr sprite;                            // nullptr: plain colour
  ImageType type = ImageType::Simple;          // template field "imageType" ("type" names the component)
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;                          // see FillMethod
  bool fillClockwise = true;                   // Radial360 direction as seen on screen
  float fillAmount = 1;                        // 0..1
  bool preserveAspect = false;                 // Simple and Filled: fit the sprite's aspect inside the rect
  bool fillCenter = true;                      // Sliced: draw the middle cell

  /// Sizes the rect to the sprite's size in pixels (one canvas unit each). No sprite: nothing.
  void SetNativeSize();

  /// Quads (simple, 9 sliced) or the filled part, with the sprite's uvs; nothing for an empty rect.
  void PopulateMesh(UiMesh& mesh, float pixelsPerUnit) override;

  static constexpr auto Fields = std::tuple_cat(
      Graphic::kGraphicFields,
      std::tuple{Field("sprite", &Image::sprite), Field("imageType", &Image::type), Field("fillMethod", &Image::fillMethod),
                 Field("fillOrigin", &Image::fillOrigin), Field("fillClockwise", &Image::fillClockwise),
                 Field("fillAmount", &Image::fillAmount), Field("preserveAspect", &Image::preserveAspect),
                 Field("fillCenter", &Image::fillCenter)});
  static constexpr auto Methods = std::tuple{Method("SetNativeSize", &Image::SetNativeSize)};
};

template <>
struct EnumInfo<ImageType> {
  static constexpr std::pair<std::string_view, ImageType> kValues[] = {
      {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}};
};

template <>
struct EnumInfo<FillMethod> {
  static constexpr std::pair<std::string_view, FillMethod> kValues[] = {{"Horizontal", FillMethod::Horizontal},
                                                                        {"Vertical", FillMethod::Vertical},
                                                                        {"Radial360", FillMethod::Radial360}};
};

}  // namespace engine
