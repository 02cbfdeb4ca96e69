#pragma once
// [SECTION] TrailWidthFromScale: lets the body trail's scale set its ribbon's width.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// The view sizes the body trail by scaling its object (x = width); a ribbon ignores scale, so
/// this sets the TrailRenderers on the object and below to widthPerScale * world scale x.
class TrailWidthFromScale : public engine::Component {
 public:
  float widthPerScale = 1;  // ribbon width in units per unit of world scale x

  void LateUpdate() override;

  static constexpr auto Fields = std::tuple{engine::Field("widthPerScale", &TrailWidthFromScale::widthPerScale)};
};

}  // namespace Pomelix
