#pragma once
// [SECTION] ContentChecks: finding the project's content files and checking what they refer to,
// for the content tests. Every problem is one line naming the file, the object path and the fault.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace contenttest {

/// What a JSON file under assets/ holds.
enum class JsonKind {
  Template,  // one object tree (name, components, children, ...)
  Scene,     // {"scene": ..., "roots": [...]}
  Other,     // tables, manifests, term lists
};

/// File discovery and reference checks; main thread, with the resource store rooted at the assets folder.
class ContentChecks {
 public:
  /// The assets folder: $POMELIX_ASSETS, else the first "assets" folder with Scenes/ in the
  /// working directory or above it; empty when there is none.
  static std::filesystem::path FindAssets();
  /// Files under root/under whose names end with one of extensions, as paths relative to root
  /// with '/' separators, sorted.
  static std::vector<std::string> Files(const std::filesystem::path& root, const std::string& under,
                                        const std::vector<std::string>& extensions);
  /// "Pomelix/Prefabs/Hole.json" -> "Pomelix/Prefabs/Hole".
  static std::string ResourcePath(const std::string& relativeFile);
  /// A GoogleTest-safe name for a file ("Pomelix_Prefabs_Hole_json").
  static std::string TestName(const std::string& relativeFile);
  /// Reads and parses a JSON file; false with error naming it when it cannot.
  static bool ReadJson(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
  static JsonKind Classify(const nlohmann::json& j);

  /// Component types named in a template or scene (components and "set" entries, and the
  /// templates nested in it, read through the resource store) that the registry does not know.
  static std::set<std::string> UnregisteredTypes(const nlohmann::json& j);
  /// The asset references of a template or scene that do not load: meshes ("mesh",
  /// "sharedMesh"), materials ("material", "materials"), sounds ("clip"), nested templates, any
  /// string naming a material or mesh file, and sprites: an "Atlas:name" string whose atlas
  /// exists, or which sits under a key naming a sprite, image or icon.
  static std::vector<std::string> ReferenceProblems(const nlohmann::json& j, const std::string& file);
};

}  // namespace contenttest
