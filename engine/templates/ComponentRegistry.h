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

namespace engine {

class Component;
class FieldContext;

/// One registered component type.
struct ComponentType {
  /// Sets one field from JSON; returns false with error set when the value does not fit.
  using Setter = std::function<bool(Component&, const nlohmann::json&, FieldContext&, std::string& error)>;
  struct FieldEntry {
    std::string name;
    Setter set;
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
  /// Registered name of a component type, or its C++ name when unregistered.
  static std::string NameOf(std::type_index type);
  std::vector<std::string> Names() const;

 private:
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::unordered_map<std::string, ComponentType*> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

}  // namespace engine
