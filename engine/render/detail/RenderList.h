#pragma once
// RenderList<T>: the enabled components of one render type, in the order they were enabled.
// Components join in OnEnable and leave in OnDisable; entries are weak handles, so a missed
// leave can never hand out a dead component.

#include <algorithm>
#include <vector>

#include "engine/core/Ref.h"

namespace engine::detail {

template <class T>
class RenderList {
 public:
  static void Add(T* c) {
    Remove(c);
    Items().push_back(Ref<T>(c));
  }
  static void Remove(T* c) {
    auto& items = Items();
    const ObjectId id = static_cast<const Object*>(c)->id();
    items.erase(std::remove_if(items.begin(), items.end(), [&](const Ref<T>& r) { return r.id() == id || !r; }),
                items.end());
  }
  /// Calls fn(T&) for each live entry; fn must not enable or disable components of type T.
  template <class Fn>
  static void ForEach(Fn&& fn) {
    auto& items = Items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (T* c = items[i].get()) fn(*c);
    }
  }
  /// The live entries now (safe to keep for the current call while lists change).
  static std::vector<T*> Snapshot() {
    std::vector<T*> out;
    for (const Ref<T>& r : Items()) {
      if (T* c = r.get()) out.push_back(c);
    }
    return out;
  }

 private:
  static std::vector<Ref<T>>& Items() {
    static std::vector<Ref<T>> items;
    return items;
  }
};

}  // namespace engine::detail
