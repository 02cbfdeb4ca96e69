#pragma once
// [SECTION] Button: calls its onClick list when tapped.

#include <functional>
#include <tuple>

#include "engine/core/Component.h"  // Callback.h needs the complete type
#include "engine/templates/Callback.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Object;

/// A tappable control. In templates: "onClick": [{"target": "path", "method": "Component.Method"}].
class Button : public Selectable {
 public:
  CallList onClick;  // template methods, then code listeners

  /// Adds a code listener; with an owner it is skipped once the owner is destroyed.
  void AddListener(std::function<void()> fn, const Object* owner = nullptr);

  static constexpr auto Fields = std::tuple_cat(Selectable::kSelectableFields, std::tuple{Field("onClick", &Button::onClick)});

 protected:
  void OnClicked() override;
};

}  // namespace engine
