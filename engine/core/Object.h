#pragma once
// [SECTION] Object: base of scene objects and components, with a generational id.

#include <cstdint>
#include <functional>

namespace engine {

/// Slot index plus generation. A destroyed object's id never resolves again, even after
/// its slot has been reused. The zero id is "none".
struct ObjectId {
  uint32_t index = 0;       // slot in the object table; 0 is never used
  uint32_t generation = 0;  // bumped when the slot's object is destroyed
  friend bool operator==(ObjectId a, ObjectId b) = default;
  explicit operator bool() const { return index != 0; }
};

/// Base of everything a weak handle can point at. Registers itself on construction;
/// the engine invalidates the id when the object is destroyed.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// The id weak handles use. Stays the same for the object's life.
  ObjectId id() const { return id_; }
  /// False from the destroy call on (hooks have run, handles read as none).
  bool IsAlive() const { return alive_; }

 private:
  friend class ObjectTable;
  ObjectId id_;
  bool alive_ = true;
};

/// Slot table resolving ids to live objects. Main thread only.
class ObjectTable {
 public:
  /// The live object with this id, or nullptr when it was destroyed or never existed.
  static Object* Resolve(ObjectId id);
  /// Marks the object dead: its id stops resolving and its slot may be reused.
  static void Invalidate(Object& object);
  /// Number of live objects (for leak checks in tests and benchmarks).
  static size_t LiveCount();

 private:
  friend class Object;
  static ObjectId Register(Object* object);
  static void Unregister(Object* object);
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
  size_t operator()(engine::ObjectId id) const noexcept {
    return std::hash<uint64_t>{}((uint64_t(id.index) << 32) | id.generation);
  }
};
