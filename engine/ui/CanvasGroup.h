#pragma once
// [SECTION] CanvasGroup: fades, disables or lets touches through a whole UI subtree.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace engine {

class SceneObject;

/// Applies to its object and everything below it; nested groups multiply.
class CanvasGroup : public Component {
 public:
  float alpha = 1;             // multiplies the alpha of every graphic below, 0..1
  bool interactable = true;    // false: buttons and toggles below do not react
  bool blocksRaycasts = true;  // false: graphics below do not take touches

  /// Product of the alphas of the enabled groups at and above o.
  static float AlphaAt(const SceneObject& o);
  /// False when an enabled group at or above o is not interactable.
  static bool InteractableAt(const SceneObject& o);

  static constexpr auto Fields = std::tuple{Field("alpha", &CanvasGroup::alpha),
                                            Field("interactable", &CanvasGroup::interactable),
                                            Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)};
};

}  // namespace engine
