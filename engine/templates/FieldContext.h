#pragma once
// [SECTION] FieldContext: what a field codec may ask of the template being instantiated.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

/// Collects object references to resolve once the whole tree exists, and the first error.
class FieldContext {
 public:
  /// Resolver from a reference path (relative to the template root, or "Root/..." in a scene).
  using Resolver = std::function<SceneObject*(const std::string& path)>;

  /// Resolves path when the tree is complete and calls assign with the object; assign returns
  /// false with an error text when the object does not fit (e.g. lacks a component).
  void DeferReference(std::string path, std::function<bool(SceneObject&, std::string& error)> assign) {
    deferred_.push_back({std::move(path), std::move(assign), where_});
  }
  /// Runs the deferred assignments; the first failure sets error and returns false.
  bool ResolveAll(const Resolver& resolve, std::string& error);

  /// Where the field being read sits ("file: object path: Component.field"), for messages.
  void SetWhere(std::string where) { where_ = std::move(where); }
  const std::string& where() const { return where_; }

 private:
  struct Deferred {
    std::string path;
    std::function<bool(SceneObject&, std::string&)> assign;
    std::string where;
  };
  std::vector<Deferred> deferred_;
  std::string where_;
};

}  // namespace engine
