#pragma once
// [SECTION] BoundCall: a component method chosen in a template ("onClick" of a button).
//
//   "onClick": [{"target": "ResultView", "method": "PomelixResultComponent.ClaimClicked"}]
// target is an object path inside the same template ("" or missing = the root).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;

/// A method bound to a component; calling it on a destroyed component does nothing.
struct BoundCall {
  Ref<Component> target;
  std::function<void(Component&)> invoke;
  std::string description;  // "Component.Method", for logs

  void operator()() const {
    if (Component* c = target.get()) invoke(*c);
  }
};

/// A list of bound calls plus calls added in code, run in order.
class CallList {
 public:
  std::vector<BoundCall> bound;  // from the template
  /// Adds a call in code; returns nothing (remove all with Clear).
  void Add(std::function<void()> fn) { added_.push_back(std::move(fn)); }
  void Clear() {
    bound.clear();
    added_.clear();
  }
  void ClearAdded() { added_.clear(); }
  void Invoke() const;
  bool empty() const { return bound.empty() && added_.empty(); }

 private:
  std::vector<std::function<void()>> added_;
};

}  // namespace engine
