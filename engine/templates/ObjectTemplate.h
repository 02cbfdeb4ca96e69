#pragma once
// [SECTION] ObjectTemplate: a tree of objects read from JSON, instantiated into the scene.
// The format is documented in docs/templates.md.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"

namespace engine {

class SceneObject;
class Transform;

/// A parsed template (one root object) or scene file (several roots). Immutable once loaded;
/// shared through the resource store.
class ObjectTemplate {
 public:
  static constexpr const char* kExtensions[] = {".json"};
  static std::shared_ptr<ObjectTemplate> LoadFile(const std::filesystem::path& file, const std::string& path,
                                                  std::string& error);
  /// Parses template or scene text; name is used in error messages.
  static std::shared_ptr<ObjectTemplate> Parse(std::string_view text, const std::string& name, std::string& error);

  struct Node;
  ObjectTemplate();
  ~ObjectTemplate();
  const std::string& name() const { return name_; }
  bool isScene() const { return scene_; }
  const std::string& sceneName() const { return sceneName_; }
  const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }

 private:
  std::string name_;
  std::string sceneName_;
  bool scene_ = false;
  std::vector<std::unique_ptr<Node>> roots_;
};

/// Instantiates a template under parent (nullptr: a root of the active scene). With
/// worldPositionStays the template's root transform is taken as world values, else as local
/// ones. Creation and enable hooks run after every object exists and every reference is set.
/// On any error nothing is created, nullptr is returned and one error line names the file,
/// the object path and the field (stored in *error instead when given).
SceneObject* Instantiate(const ObjectTemplate& t, Transform* parent = nullptr, bool worldPositionStays = false,
                         std::string* error = nullptr);
/// Same, placing the new root at a world position and rotation.
SceneObject* Instantiate(const ObjectTemplate& t, const glm::vec3& position, const glm::quat& rotation,
                         Transform* parent = nullptr, std::string* error = nullptr);
/// Loads the template at a resource path and instantiates it.
SceneObject* InstantiatePath(std::string_view resourcePath, Transform* parent = nullptr,
                             bool worldPositionStays = false, std::string* error = nullptr);

/// Builds a scene file's roots into a staging scene (inactive; wanted states in wantActive).
bool BuildSceneRoots(const ObjectTemplate& t, Scene& staging, std::vector<bool>& wantActive, std::string& error);

/// Scene source of the engine: scene "X" is the scene file at resource path "Scenes/X".
class TemplateSceneSource : public SceneSource {
 public:
  std::shared_ptr<const void> Prepare(const std::string& name, std::string& error) override;
  bool Build(const std::shared_ptr<const void>& prepared, Scene& staging, std::vector<bool>& wantActive,
             std::string& error) override;
};

}  // namespace engine
