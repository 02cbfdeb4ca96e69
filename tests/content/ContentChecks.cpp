/*
 * Finds and lists content files, tells templates and scenes from other JSON, and looks in them for
 * unregistered component types and for references that do not load. ForEachNode is the shared
 * walk: UnregisteredTypes uses it through CollectTypes, which also enters nested templates, while
 * ReferenceProblems hands each node of the one file to a ReferenceWalker. Results come back as
 * lists, sets and error texts, not as test failures, so the caller decides what fails. Names
 * inside the JSON are looked up through engine::Resources, so these results depend on where it
 * finds its content.
 */
#include "tests/content/ContentChecks.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <regex>

#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/ObjectTemplate.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace contenttest {
namespace {

// Limits how deep CollectTypes follows nested templates: the file itself is depth 0 and the last
// one opened is depth 16.
constexpr int kMaxNesting = 16;

// Calls visit(node, objectPath) for every object node of a template or scene.
void ForEachNode(const Json& j, const std::function<void(const Json&, const std::string&)>& visit) {
  // A std::function held by reference lets the lambda call itself. A node is visited before its
  // children.
  std::function<void(const Json&, const std::string&)> walk = [&](const Json& node, const std::string& parent) {
    if (!node.is_object()) return;
    const std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
    // A child "Body" of the root "Level1" becomes "Level1/Body". A root without a name shows as
    // "(root)", a child without one as "Level1/".
    const std::string path = parent.empty() ? (name.empty() ? "(root)" : name) : parent + "/" + name;
    visit(node, path);
    if (node.contains("children") && node["children"].is_array()) {
      for (const Json& child : node["children"]) walk(child, path);
    }
  };
  // A scene has a list of roots; anything else is taken as a single root node, and walk ignores it
  // if it is not an object.
  if (j.is_object() && j.contains("roots") && j["roots"].is_array()) {
    for (const Json& root : j["roots"]) walk(root, "");
  } else {
    walk(j, "");
  }
}

// Component types of one file and of the templates nested in it.
void CollectTypes(const Json& j, std::set<std::string>& types, std::set<std::string>& visited, int depth) {
  ForEachNode(j, [&](const Json& node, const std::string&) {
    for (const char* list : {"components", "set"}) {
      if (!node.contains(list) || !node[list].is_array()) continue;
      for (const Json& c : node[list]) {
        if (c.is_object() && c.contains("type") && c["type"].is_string()) types.insert(c["type"].get<std::string>());
      }
    }
    if (depth >= kMaxNesting || !node.contains("template") || !node["template"].is_string()) return;
    const std::string nested = node["template"].get<std::string>();
    // Marked before the file is opened, so a template that contains itself ends the recursion, and
    // one used in many places is read once.
    if (!visited.insert(nested).second) return;
    const fs::path file = engine::Resources::Resolve(nested, {".json"});
    Json inner;
    std::string ignored;
    // A nested file that is missing or unreadable adds no types and no error here;
    // ReferenceWalker::Node reports the missing ones.
    if (!file.empty() && ContentChecks::ReadJson(file, inner, ignored)) CollectTypes(inner, types, visited, depth + 1);
  });
}

// Tells whether a field's name suggests a sprite, ignoring case. The parameter is unsigned char
// because std::tolower is undefined for negative values.
bool NamesSprite(const std::string& key) {
  std::string k = key;
  std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return k.find("sprite") != std::string::npos || k.find("image") != std::string::npos ||
         k.find("icon") != std::string::npos;
}

// Keeps references to the file name and the problem list, so both must outlive the walker.
class ReferenceWalker {
 public:
  ReferenceWalker(const std::string& file, std::vector<std::string>& problems) : file_(file), problems_(problems) {}

  void Node(const Json& node, const std::string& path) {
    if (node.contains("template") && node["template"].is_string()) {
      const std::string nested = node["template"].get<std::string>();
      // Checks only that the nested file exists; its own references are not followed from here.
      if (!engine::Resources::Exists<engine::ObjectTemplate>(nested)) {
        Problem(path, "template", "nested template " + nested + " not found");
      }
    }
    for (const char* list : {"components", "set"}) {
      if (!node.contains(list) || !node[list].is_array()) continue;
      for (const Json& c : node[list]) {
        if (!c.is_object()) continue;
        const std::string type = c.value("type", std::string("?"));
        // An entry of "set" keeps its values under "fields", one of "components" has them beside
        // "type". The conditional yields a temporary, which the const reference keeps alive
        // through the loop.
        const Json& fields = std::string(list) == "set" ? c.value("fields", Json::object()) : c;
        if (!fields.is_object()) continue;
        for (const auto& [key, value] : fields.items()) {
          if (key != "type") Value(path, type + "." + key, key, value);
        }
      }
    }
  }

 private:
  void Problem(const std::string& path, const std::string& field, const std::string& what) {
    problems_.push_back(file_ + ": " + path + ": " + field + ": " + what);
  }

  template <class T>
  void MustLoad(const std::string& path, const std::string& field, const std::string& resource, const char* kind) {
    std::string error;
    // Loads the resource instead of asking whether it exists, so a file that is present but broken
    // is reported too, with the loader's own error.
    if (!engine::Resources::Load<T>(resource, &error)) Problem(path, field, std::string(kind) + " " + resource + ": " + error);
  }

  // Array items keep the array's key, so each entry of "materials" is checked as a material.
  // Inside an object the inner key takes over and the field path grows, as in type.a.clip with the
  // key "clip".
  void Value(const std::string& path, const std::string& field, const std::string& key, const Json& v) {
    if (v.is_array()) {
      for (const Json& item : v) Value(path, field, key, item);
      return;
    }
    if (v.is_object()) {
      for (const auto& [k, item] : v.items()) Value(path, field + "." + k, k, item);
      return;
    }
    if (!v.is_string()) return;
    const std::string s = v.get<std::string>();
    // These keys must name a resource, so a missing file is a problem. They come before the Exists
    // checks, which would let a missing file pass as plain text.
    if (key == "mesh" || key == "sharedMesh") return MustLoad<engine::Mesh>(path, field, s, "mesh");
    if (key == "material" || key == "materials") return MustLoad<engine::Material>(path, field, s, "material");
    if (key == "clip") return MustLoad<engine::AudioClip>(path, field, s, "sound");
    // Under other keys a string is a reference only if such a material or mesh exists.
    if (engine::Resources::Exists<engine::Material>(s)) return MustLoad<engine::Material>(path, field, s, "material");
    if (engine::Resources::Exists<engine::Mesh>(s)) return MustLoad<engine::Mesh>(path, field, s, "mesh");
    // Matches the whole string as atlas path, colon and sprite name, such as
    // "Pomelix/SkinsUI:skin_3". Being static, the expression is compiled once.
    static const std::regex kSprite(R"(([A-Za-z0-9_]+(?:/[A-Za-z0-9_]+)*):([A-Za-z0-9_.\-]+))");
    std::smatch m;
    if (!std::regex_match(s, m, kSprite)) return;
    const std::string atlasPath = m[1], sprite = m[2];
    if (!engine::Resources::Exists<engine::SpriteAtlas>(atlasPath)) {
      // Ordinary text such as "12:30" fits the pattern too, so a missing atlas is reported only
      // under a key that suggests a sprite.
      if (NamesSprite(key)) Problem(path, field, "atlas " + atlasPath + " not found (sprite \"" + s + "\")");
      return;
    }
    std::string error;
    auto atlas = engine::Resources::Load<engine::SpriteAtlas>(atlasPath, &error);
    if (!atlas) {
      Problem(path, field, "atlas " + atlasPath + ": " + error);
    } else if (!atlas->Get(sprite)) {
      Problem(path, field, "sprite " + sprite + " not found in atlas " + atlasPath);
    }
  }

  const std::string& file_;
  std::vector<std::string>& problems_;
};

}  // namespace

fs::path ContentChecks::FindAssets() {
  // A value that is set and not empty wins and is returned without checking that the folder
  // exists.
  if (const char* env = std::getenv("POMELIX_ASSETS"); env && *env) return env;
  std::error_code ec;
  for (fs::path dir = fs::current_path(ec); !dir.empty(); dir = dir.parent_path()) {
    // Looks for assets/Scenes and not just assets, so an unrelated folder named assets on the way
    // up is passed over.
    if (fs::is_directory(dir / "assets" / "Scenes", ec)) return dir / "assets";
    // The parent of a root directory is that directory itself, so the climb would never end
    // without this.
    if (dir == dir.parent_path()) break;
  }
  return {};
}

std::vector<std::string> ContentChecks::Files(const fs::path& root, const std::string& under,
                                              const std::vector<std::string>& extensions) {
  std::vector<std::string> out;
  std::error_code ec;
  const fs::path base = under.empty() ? root : root / under;
  // An empty root, as FindAssets returns when it finds nothing, gives an empty list and not an
  // error.
  if (root.empty() || !fs::is_directory(base, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    for (const std::string& ext : extensions) {
      // The name must be longer than the extension, so a file named just ".mat" is left out, while
      // an empty extension accepts every name.
      if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
        out.push_back(fs::relative(it->path(), root, ec).generic_string());
        // Keeps a file that matches two extensions from being listed twice.
        break;
      }
    }
  }
  // Directory iteration has no fixed order; sorting keeps lists and test order the same between
  // runs.
  std::sort(out.begin(), out.end());
  return out;
}

std::string ContentChecks::ResourcePath(const std::string& relativeFile) {
  const size_t dot = relativeFile.rfind('.');
  const size_t slash = relativeFile.rfind('/');
  // A dot before the last slash belongs to a folder: "a.b/c" stays as it is, while "a.b/c.ogg"
  // becomes "a.b/c".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return relativeFile;
  return relativeFile.substr(0, dot);
}

// Test names may hold only letters, digits and underscores, so "a/b-1.mat" becomes "a_b_1_mat".
std::string ContentChecks::TestName(const std::string& relativeFile) {
  std::string name = relativeFile;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

bool ContentChecks::ReadJson(const fs::path& file, Json& out, std::string& error) {
  std::string text;
  if (!engine::ReadFileText(file, text, error)) return false;
  // With exceptions off, malformed text leaves a discarded value in out, so callers must not use
  // out after a false result.
  out = Json::parse(text, nullptr, false);
  if (out.is_discarded()) {
    error = file.generic_string() + ": malformed JSON";
    return false;
  }
  return true;
}

JsonKind ContentChecks::Classify(const Json& j) {
  if (!j.is_object()) return JsonKind::Other;
  // Tested before the object keys, so a file with both "roots" and "name" is a scene.
  if (j.contains("roots")) return JsonKind::Scene;
  // Any of an object's own keys makes it a template, so a misspelt key elsewhere in it is
  // reported by the parser instead of the file passing as a table.
  for (const char* key : {"name", "components", "children", "template"}) {
    if (j.contains(key)) return JsonKind::Template;
  }
  return JsonKind::Other;
}

std::set<std::string> ContentChecks::UnregisteredTypes(const Json& j) {
  std::set<std::string> types, visited, missing;
  CollectTypes(j, types, visited, 0);
  // The set has each type once, so a type used by many nodes is looked up and returned once.
  for (const std::string& t : types) {
    if (!engine::ComponentRegistry::Get().Find(t)) missing.insert(t);
  }
  return missing;
}

std::vector<std::string> ContentChecks::ReferenceProblems(const Json& j, const std::string& file) {
  std::vector<std::string> problems;
  ReferenceWalker walker(file, problems);
  ForEachNode(j, [&](const Json& node, const std::string& path) { walker.Node(node, path); });
  return problems;
}

}  // namespace contenttest
