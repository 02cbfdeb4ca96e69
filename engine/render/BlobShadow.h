#pragma once
// [SECTION] BlobShadow: a soft dark disc on the ground plane below a moving body.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/mesh/Bounds.h"
#include "engine/render/RenderFrame.h"
#include "engine/templates/Field.h"

namespace engine {

/// Sized from the world bounds of the MeshRenderers on its object and its children; fades out
/// as the body rises above the ground and disappears below it. Falls only where a "ground"
/// material was drawn when the view has one (so never inside a hole).
class BlobShadow : public Component {
 public:
  float sizeMultiplier = 1.15f;  // disc diameter / the larger horizontal side of the bounds
  float opacity = 0.5f;          // 0..1 at ground contact
  float groundHeight = 0;        // world y of the ground plane
  float fadeHeight = 3;          // world units above the ground where the disc has faded out

  /// The disc now: centre on the ground and diameter, and its opacity; false when nothing shows.
  bool Footprint(glm::vec3& center, float& diameter, float& alpha) const;
  /// Appends the disc quad; returns the index count added.
  uint32_t BuildGeometry(DynamicGeometry& out) const;

  void OnEnable() override;
  void OnDisable() override;

  static constexpr auto Fields =
      std::tuple{Field("sizeMultiplier", &BlobShadow::sizeMultiplier), Field("opacity", &BlobShadow::opacity),
                 Field("groundHeight", &BlobShadow::groundHeight), Field("fadeHeight", &BlobShadow::fadeHeight)};
};

}  // namespace engine
