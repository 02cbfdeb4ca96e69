/*
 * Stores the process's component types, looks them up by registered name or C++ type, and turns
 * the whole set into JSON or text for the content tools. Entries are owned by one list, while two
 * hash maps hold plain pointers into it, so Add must run before a lookup can succeed. Describe
 * walks the name map, builds a throwaway instance of each type that has a factory to read its
 * defaults, and DescribeText lays that result out by line. The last part runs the calls of a
 * CallList.
 */
#include "engine/templates/ComponentRegistry.h"

#include <cstdlib>
#include <map>
#include <set>

#include <cxxabi.h>

#include <nlohmann/json.hpp>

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

// Each entry gets its own heap allocation, so pointers handed out by Find stay valid while types_
// grows. Adding a name again redirects the name lookup, but the earlier entry stays owned here and
// pointers to it do not dangle.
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

// Matches the exact type only; a base class or a derived class is not found.
const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::string ComponentRegistry::NameOf(std::type_index type) {
  if (const ComponentType* t = Get().Find(type)) return t->name;
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : type.name();
  // __cxa_demangle returns a malloc buffer that the caller must free; free accepts the null it
  // returns on failure.
  std::free(readable);
  return name;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, t] : byName_) out.push_back(name);
  return out;
}

namespace {

const char* MotionName(Motion m) {
  switch (m) {
    case Motion::InPlace: return "inPlace";
    case Motion::Sweeps: return "sweeps";
    case Motion::None: break;
  }
  return "none";
}

}  // namespace

// The hash map's order does not leak into the result, because nlohmann's json objects sort their
// keys.
nlohmann::json ComponentRegistry::Describe() const {
  using nlohmann::json;
  json components = json::object();
  // Tag -> contact kind -> the components that read it.
  std::map<std::string, std::map<std::string, std::set<std::string>>> tags;
  for (const auto& [name, type] : byName_) {
    json fields = json::object();
    const std::unique_ptr<Component> instance = type->create ? type->create() : nullptr;
    for (const ComponentType::FieldEntry& f : type->fields) {
      json field = f.describe ? f.describe() : json{{"kind", "any"}};
      // A type without a factory, or a field without a getter, is listed without a "default" key.
      if (instance && f.get) field["default"] = f.get(*instance);
      fields[f.name] = std::move(field);
    }
    json entry = {{"fields", std::move(fields)}};
    if (type->traits.motion != Motion::None) entry["motion"] = MotionName(type->traits.motion);
    if (type->traits.areaTrigger) entry["areaTrigger"] = true;
    components[name] = std::move(entry);
    // The sets sort the names and drop repeats. Tag "Coin" read by B and then A becomes "Coin":
    // {"trigger": ["A", "B"]}.
    for (const std::string& tag : type->triggerTags) tags[tag]["trigger"].insert(name);
    for (const std::string& tag : type->collisionTags2D) tags[tag]["collision2d"].insert(name);
  }
  json tagTable = json::object();
  for (const auto& [tag, byContact] : tags) {
    json readers = json::object();
    for (const auto& [contact, names] : byContact) readers[contact] = json(std::vector<std::string>(names.begin(), names.end()));
    tagTable[tag] = std::move(readers);
  }
  return {{"components", std::move(components)}, {"tags", std::move(tagTable)}};
}

std::string ComponentRegistry::DescribeText() const {
  const nlohmann::json all = Describe();
  std::string out = "{\n";
  const char* sections[] = {"components", "tags"};
  for (size_t s = 0; s < std::size(sections); ++s) {
    out += "  \"" + std::string(sections[s]) + "\": {\n";
    const nlohmann::json& table = all[sections[s]];
    size_t i = 0;
    for (const auto& [key, value] : table.items()) {
      // The comma depends on the incremented count: of two entries, the first sees 1 < 2 and gets
      // one, the second sees 2 < 2 and does not. JSON forbids a trailing comma.
      out += "    " + nlohmann::json(key).dump() + ": " + value.dump() + (++i < table.size() ? ",\n" : "\n");
    }
    out += s + 1 < std::size(sections) ? "  },\n" : "  }\n";
  }
  return out + "}\n";
}

}  // namespace engine

#include "engine/templates/Callback.h"

namespace engine {

// Template calls run before those added in code. Adding or clearing during the run affects only
// the next Invoke.
void CallList::Invoke() const {
  // Copy first: a call may destroy the owner of this list.
  const std::vector<BoundCall> calls = bound;
  const std::vector<std::function<void()>> added = added_;
  for (const BoundCall& c : calls) c();
  for (const auto& fn : added) fn();
}

}  // namespace engine
