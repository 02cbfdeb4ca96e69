#pragma once
// [SECTION] UiEvent<Args...>: a widget's callback list: methods bound in templates plus code listeners.
//
// In a template: "onValueChanged": [{"target": "path", "method": "Component.Method"}] (called
// without arguments). In code: AddListener(fn, owner) with the event's arguments.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Component.h"  // Callback.h needs the complete type
#include "engine/templates/Callback.h"

namespace engine {

/// Listeners are called in order: template methods first, then code listeners. A listener with
/// an owner is skipped (and dropped) once the owner is destroyed.
template <class... Args>
class UiEvent {
 public:
  std::vector<BoundCall> bound;  // from the template

  /// Adds a code listener; returns an id for RemoveListener.
  int AddListener(std::function<void(Args...)> fn, const Object* owner = nullptr) {
    listeners_.push_back({++lastId_, owner ? owner->id() : ObjectId{}, owner != nullptr, std::move(fn)});
    return lastId_;
  }
  /// Removes one code listener, all of them, or tells whether there is nothing to call.
  void RemoveListener(int id) { std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; }); }
  void RemoveAllListeners() { listeners_.clear(); }
  bool empty() const { return bound.empty() && listeners_.empty(); }

  /// Calls every listener. Safe when a listener destroys the widget that owns this event: the
  /// list is copied first.
  void Invoke(Args... args) {
    std::erase_if(listeners_, [](const Listener& l) { return l.owned && !ObjectTable::Resolve(l.owner); });
    const std::vector<BoundCall> calls = bound;
    const std::vector<Listener> listeners = listeners_;
    for (const BoundCall& c : calls) c();
    for (const Listener& l : listeners) {
      if (!l.owned || ObjectTable::Resolve(l.owner)) l.fn(args...);
    }
  }

 private:
  struct Listener {
    int id;
    ObjectId owner;
    bool owned;
    std::function<void(Args...)> fn;
  };
  std::vector<Listener> listeners_;
  int lastId_ = 0;
};

}  // namespace engine
