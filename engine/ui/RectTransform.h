#pragma once
// [SECTION] RectTransform: the rectangle of a UI object, placed by anchors in its parent's rectangle.
//
// Units are canvas units (the canvas is 720 wide). Anchors and pivot are fractions 0..1 from the
// bottom-left. The anchors pick a reference area in the parent rect (a point when anchorMin ==
// anchorMax, a stretched span otherwise); the object's size is that span plus sizeDelta; its
// pivot sits at the span's pivot point plus anchoredPosition. This drives the x and y of the
// object's Transform local position (z is left alone). Moving the Transform directly (a tween)
// shifts anchoredPosition by the same amount.

#include <array>
#include <tuple>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"
#include "engine/ui/UiRect.h"

namespace engine {

class SceneObject;

/// Layout rectangle of a UI object. Setters take effect at once (this object and its subtree).
class RectTransform : public Component {
 public:
  /// The RectTransform of o, or nullptr.
  static RectTransform* Of(const SceneObject& o);
  /// The RectTransform of o, added with defaults (centred, 100 x 100) when missing.
  static RectTransform& Ensure(SceneObject& o);

  /// Anchors and pivot, fractions 0..1 from the bottom-left.
  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  /// Pivot position relative to the anchor reference point, canvas units.
  glm::vec2 anchoredPosition() const;
  /// Canvas units added to the anchor span (the size itself for point anchors).
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  /// Setters move this object (and relay out its subtree) at once.
  void SetAnchorMin(glm::vec2 v);
  void SetAnchorMax(glm::vec2 v);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 v);
  void SetAnchoredPosition(glm::vec2 v);
  void SetSizeDelta(glm::vec2 v);
  /// Sets sizeDelta so that the rect has this size with the current anchors.
  void SetSize(glm::vec2 size);

  /// The rectangle in local coordinates (the pivot is at the origin), canvas units.
  UiRect rect() const;
  /// World corners in screen pixels: bottom-left, bottom-right, top-right, top-left.
  std::array<glm::vec2, 4> worldCorners() const;
  /// Centre of the rect in screen pixels.
  glm::vec2 screenCenter() const;
  /// Screen pixels to local rect coordinates, looking along z; false when the rect is seen edge-on.
  bool ScreenPointToLocal(glm::vec2 screen, glm::vec2& local) const;
  /// True when the screen point lies inside the rect.
  bool ContainsScreenPoint(glm::vec2 screen) const;

  /// Recomputes the position of this object and of every RectTransform below it.
  void ApplyLayoutTree();

  // Canvas side: the canvas sets its own rect and transform.
  void SetDrivenByCanvas(bool driven) { drivenByCanvas_ = driven; }
  /// True for the canvas's own rect.
  bool drivenByCanvas() const { return drivenByCanvas_; }

  /// Places the object (templates set the fields before this).
  void OnCreate() override;

 private:
  UiRect ParentRect() const;
  glm::vec2 AnchorReference(const UiRect& parent) const;
  glm::vec2 Size(const UiRect& parent) const;
  void SyncFromTransform() const;
  void ApplySelf();

  glm::vec2 anchorMin_{0.5f};                  // fraction of the parent rect
  glm::vec2 anchorMax_{0.5f};                  // fraction of the parent rect
  glm::vec2 pivot_{0.5f};                      // fraction of this rect
  mutable glm::vec2 anchoredPosition_{0.0f};   // canvas units
  glm::vec2 sizeDelta_{100.0f};                // canvas units added to the anchor span
  mutable glm::vec2 lastWritten_{0.0f};        // local x, y we last gave the Transform
  mutable bool wrote_ = false;
  bool drivenByCanvas_ = false;

 public:
  static constexpr auto Fields =
      std::tuple{Field("anchorMin", &RectTransform::anchorMin_), Field("anchorMax", &RectTransform::anchorMax_),
                 Field("pivot", &RectTransform::pivot_), Field("anchoredPosition", &RectTransform::anchoredPosition_),
                 Field("sizeDelta", &RectTransform::sizeDelta_)};
};

}  // namespace engine
