#pragma once
// [SECTION] Ref<T>: weak handle to a scene object or component.

#include <cassert>

#include "engine/core/Object.h"

namespace engine {

/// Weak handle to an Object of type T. Reads as none once the target is destroyed, also after
/// its slot has been reused by another object. Resolve it at each use; never keep the pointer.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: none
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}  // NOLINT
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT: upcast

  /// The live target, or nullptr.
  T* get() const {
    Object* o = ObjectTable::Resolve(id_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const {
    T* p = get();
    assert(p && "stale or empty Ref dereferenced");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectId id() const { return id_; }
  void reset() { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  ObjectId id_;
};

}  // namespace engine
