/*
 * Runs the onClick list when the button is clicked and ties code listeners to the life of an
 * owner.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"

namespace engine {

void Button::AddListener(std::function<void()> fn, const Object* owner) {
  if (!owner) {
    onClick.Add(std::move(fn));
    return;
  }
  // Holds the owner's id, not its pointer, which could dangle by the time of a click.
  onClick.Add([id = owner->id(), fn = std::move(fn)] {
    if (ObjectTable::Resolve(id)) fn();
  });
}

void Button::OnClicked() { onClick.Invoke(); }

}  // namespace engine
