#pragma once
// [SECTION] ComponentRegistry: component types by name, their factories and field setters.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/templates/Field.h"

namespace engine {

class Component;
class FieldContext;

/// One registered component type.
struct ComponentType {
  /// Sets one field from JSON; returns false with error set when the value does not fit.
  using Setter = std::function<bool(Component&, const nlohmann::json&, FieldContext&, std::string& error)>;
  /// What a field takes, as JSON for the content tools: {"kind": "float"}, {"kind": "list", "item": {...}}.
  using Describer = std::function<nlohmann::json()>;
  /// A field's current value as JSON (the same form a template writes).
  using Getter = std::function<nlohmann::json(const Component&)>;
  struct FieldEntry {
    std::string name;
    Setter set;
    Describer describe;
    Getter get;  // empty when the field's kind has no JSON form (references, assets, curves)
  };

  struct MethodEntry {
    std::string name;
    std::function<void(Component&)> invoke;
  };

  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldEntry> fields;
  std::vector<MethodEntry> methods;
  ComponentTraits traits;                    // declared by the class (T::Traits), for the content tools
  std::vector<std::string> triggerTags;      // tags of the objects whose trigger contacts it sorts (T::TriggerTags)
  std::vector<std::string> collisionTags2D;  // tags of the objects whose 2D collisions it handles (T::CollisionTags2D)

  const FieldEntry* FindField(std::string_view field) const;
  const MethodEntry* FindMethod(std::string_view method) const;
};

/// Process-wide list of component types. Each module registers its own in one place
/// (Register<Module>.cpp); registering a name twice replaces the earlier entry.
class ComponentRegistry {
 public:
  static ComponentRegistry& Get();

  void Add(ComponentType type);
  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  /// Registered name of a component type, or its readable C++ name when unregistered.
  static std::string NameOf(std::type_index type);
  std::vector<std::string> Names() const;
  /// Every registered type as the content tools read it: {"components": {name: {"fields": {field:
  /// {"kind", "default"}}, "motion", "areaTrigger"}}, "tags": {tag: {"contact", "readBy"}}}.
  /// Defaults are read from a default-constructed instance (no scene object, no hook runs).
  nlohmann::json Describe() const;
  /// Describe() as text with one component and one tag a line, so that a diff shows what changed.
  std::string DescribeText() const;

 private:
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::unordered_map<std::string, ComponentType*> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

}  // namespace engine
