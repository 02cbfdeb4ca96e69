/*
 * Gives each object a slot and a generation, so that an id can be checked for a live target. The
 * constructor registers; Invalidate frees the slot, either on a destroy call or at the latest from
 * the destructor.
 */
#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct Table {
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty: the none id
  std::vector<uint32_t> freeList;
  size_t live = 0;
};

Table& GetTable() {
  static Table table;
  return table;
}

}  // namespace

Object::Object() : id_(ObjectTable::Register(this)) {}

Object::~Object() { ObjectTable::Unregister(this); }

ObjectId ObjectTable::Register(Object* object) {
  Table& t = GetTable();
  uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  // A reused slot keeps the generation that Invalidate raised; a new one starts at 1.
  t.slots[index].object = object;
  ++t.live;
  return ObjectId{index, t.slots[index].generation};
}

void ObjectTable::Invalidate(Object& object) {
  // Makes a second call a no-op; otherwise the slot would enter freeList twice and two objects
  // could share it.
  if (!object.alive_) return;
  object.alive_ = false;
  Table& t = GetTable();
  Slot& slot = t.slots[object.id_.index];
  assert(slot.object == &object);
  slot.object = nullptr;
  // This outdates ids already handed out: after {5, 1} dies, slot 5 is reissued as {5, 2}, and
  // Resolve rejects {5, 1}.
  ++slot.generation;
  t.freeList.push_back(object.id_.index);
  --t.live;
}

void ObjectTable::Unregister(Object* object) {
  // Objects freed without a destroy call (engine shutdown, staged templates) release their slot here.
  if (object->alive_) Invalidate(*object);
}

Object* ObjectTable::Resolve(ObjectId id) {
  if (!id) return nullptr;
  Table& t = GetTable();
  if (id.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

size_t ObjectTable::LiveCount() { return GetTable().live; }

}  // namespace engine
