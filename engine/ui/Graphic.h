#pragma once
// [SECTION] Graphic: base of everything the UI draws (images, text); also what takes touches.

#include <tuple>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/templates/Field.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class RectTransform;

/// A drawable rect. Draw order is depth-first child order under its canvas; touches go to the
/// top-most raycast target under the finger.
class Graphic : public Component {
 public:
  Color color;                // multiplied with the texture
  bool raycastTarget = true;  // takes touches over its rect (even when fully transparent)

  /// Appends this graphic's triangles in local rect coordinates. pixelsPerUnit is the canvas
  /// scale (screen pixels per canvas unit), so text can be rasterised at screen resolution.
  virtual void PopulateMesh(UiMesh& mesh, float pixelsPerUnit) = 0;
  /// True when the screen point (pixels) is over this graphic.
  virtual bool Raycast(glm::vec2 screenPoint) const;
  /// The rect drawn into (added when missing).
  RectTransform& rectTransform() const;

  /// Tint set by buttons and toggles for their pressed and disabled states, multiplied with color.
  const Color& stateTint() const { return stateTint_; }
  void SetStateTint(const Color& tint) { stateTint_ = tint; }

  /// Adds a RectTransform when the object has none.
  void OnCreate() override;

  static constexpr auto kGraphicFields =
      std::tuple{Field("color", &Graphic::color), Field("raycastTarget", &Graphic::raycastTarget)};

 private:
  Color stateTint_;
};

}  // namespace engine
