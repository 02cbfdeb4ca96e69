/*
 * Keeps the component types that templates refer to by name and runs the calls bound to their
 * methods. Add stores a type and indexes it by name and by C++ type; the Find functions return
 * pointers into that storage, or null for an unknown key. CallList::Invoke then runs methods that
 * were looked up this way, followed by calls added in code.
 */
#include "engine/templates/ComponentRegistry.h"

#include "engine/core/Component.h"

namespace engine {

const ComponentType::FieldEntry* ComponentType::FindField(std::string_view field) const {
  for (const FieldEntry& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

const ComponentType::MethodEntry* ComponentType::FindMethod(std::string_view method) const {
  for (const MethodEntry& m : methods) {
    if (m.name == method) return &m;
  }
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry registry;
  return registry;
}

// Entries live on the heap, so pointers from Find stay valid while types_ grows. A replaced entry
// also stays in types_; just the index moves to the new one.
void ComponentRegistry::Add(ComponentType type) {
  auto owned = std::make_unique<ComponentType>(std::move(type));
  ComponentType* raw = owned.get();
  byName_[raw->name] = raw;
  byType_[raw->type] = raw;
  types_.push_back(std::move(owned));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::string ComponentRegistry::NameOf(std::type_index type) {
  const ComponentType* t = Get().Find(type);
  return t ? t->name : type.name();
}

// Order is unspecified because it follows the hash map; a name registered twice appears once.
std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, t] : byName_) out.push_back(name);
  return out;
}

}  // namespace engine

#include "engine/templates/Callback.h"

namespace engine {

// Because copies are run, calls added or cleared during the run take effect at the next Invoke.
void CallList::Invoke() const {
  // Copy first: a call may destroy the owner of this list.
  const std::vector<BoundCall> calls = bound;
  const std::vector<std::function<void()>> added = added_;
  for (const BoundCall& c : calls) c();
  for (const auto& fn : added) fn();
}

}  // namespace engine
