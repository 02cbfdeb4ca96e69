/*
 * Turns JSON text into a tree of Node records and later builds scene objects from it. Parsing
 * checks structure, component types and field names but keeps component field values as JSON, so a
 * bad value shows up at build time. Builder walks the Nodes, creates objects, attaches components
 * and hands each value to its field's codec, which may queue references in a FieldContext. Once
 * the tree stands, ResolveAll settles those references; the root is activated after that. A
 * failure travels up as one error string while the half-built tree is destroyed.
 */
#include "engine/templates/ObjectTemplate.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/FieldContext.h"

namespace engine {

using Json = nlohmann::json;

// One parsed node. The has* flags record whether a key was present: on a node with a nested
// template an absent key must leave the template's own value alone, while a plain node just takes
// the default. Comp and Override hold raw pointers to registered types and fields, so those must
// outlive the loaded templates.
struct ObjectTemplate::Node {
  struct Comp {
    const ComponentType* type = nullptr;
    bool enabled = true;
    std::vector<std::pair<const ComponentType::FieldEntry*, Json>> fields;
  };
  struct Override {
    std::string path;
    const ComponentType* type = nullptr;
    std::vector<std::pair<const ComponentType::FieldEntry*, Json>> fields;
  };
  std::string name;
  bool hasName = false;
  std::string tag = "Untagged";
  bool hasTag = false;
  bool active = true;
  bool hasActive = false;
  glm::vec3 position{0.0f};
  glm::vec3 euler{0.0f};
  glm::vec3 scale{1.0f};
  bool hasTransform = false;
  std::vector<Comp> components;
  std::vector<std::unique_ptr<Node>> children;
  std::string nestedPath;  // "template": another template built in place of this node
  std::vector<Override> overrides;
};

namespace {

// The outermost Builder has depth 0 and each nested template adds 1, so 16 levels of nesting are
// built and a 17th is refused. This stops a template that contains itself from recursing until the
// stack runs out.
constexpr int kMaxNesting = 16;

// Accepts integers as well as fractions. If a later element is not a number, out is already partly
// written, so the caller must drop the target on false, as ParseNode does with its whole node.
bool ReadVec3(const Json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// Pairs each JSON key with its registered field and stops at the first unknown one. With enabled
// null, as for overrides, "enabled" gets no special treatment and is looked up like an ordinary
// field.
bool ParseFields(const Json& obj, const ComponentType& type, const std::string& where,
                 std::vector<std::pair<const ComponentType::FieldEntry*, Json>>& out, bool* enabled,
                 std::string& error) {
  // nlohmann::json keeps object keys sorted, so fields are stored, and later set, in alphabetical
  // order rather than file order.
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (it.key() == "type") continue;
    if (it.key() == "enabled" && enabled) {
      if (!it.value().is_boolean()) {
        error = where + ": " + type.name + ".enabled: expected true or false";
        return false;
      }
      *enabled = it.value().get<bool>();
      continue;
    }
    const ComponentType::FieldEntry* f = type.FindField(it.key());
    if (!f) {
      error = where + ": " + type.name + "." + it.key() + ": unknown field";
      return false;
    }
    out.emplace_back(f, it.value());
  }
  return true;
}

// Recurses through children depth first. out is assigned only on success; on failure the partial
// subtree is freed with the local node.
bool ParseNode(const Json& j, const std::string& file, const std::string& parentPath,
               std::unique_ptr<ObjectTemplate::Node>& out, std::string& error) {
  auto node = std::make_unique<ObjectTemplate::Node>();
  if (!j.is_object()) {
    error = file + ": " + (parentPath.empty() ? "root" : parentPath) + ": expected an object";
    return false;
  }
  // The name is read ahead of the main loop because path and where depend on it, and sorted
  // iteration would reach "children" and "components" before "name".
  if (j.contains("name")) {
    if (!j["name"].is_string()) {
      error = file + ": " + parentPath + ": name must be a string";
      return false;
    }
    node->name = j["name"].get<std::string>();
    node->hasName = true;
  }
  // A node "Turret" under "Tank" gets the path "Tank/Turret"; an unnamed root is shown as "(root)"
  // in messages.
  const std::string path = parentPath.empty() ? node->name : parentPath + "/" + node->name;
  const std::string where = file + ": " + (path.empty() ? std::string("(root)") : path);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "name") continue;
    if (key == "tag") {
      if (!v.is_string()) {
        error = where + ": tag must be a string";
        return false;
      }
      node->tag = v.get<std::string>();
      node->hasTag = true;
    } else if (key == "active") {
      if (!v.is_boolean()) {
        error = where + ": active must be true or false";
        return false;
      }
      node->active = v.get<bool>();
      node->hasActive = true;
    } else if (key == "transform") {
      if (!v.is_object()) {
        error = where + ": transform must be an object";
        return false;
      }
      node->hasTransform = true;
      for (auto t = v.begin(); t != v.end(); ++t) {
        // Parts left out keep the Node defaults: position 0, rotation 0, scale 1.
        glm::vec3* target = t.key() == "position" ? &node->position
                            : t.key() == "rotation" ? &node->euler
                            : t.key() == "scale"    ? &node->scale
                                                    : nullptr;
        if (!target) {
          error = where + ": transform." + t.key() + ": unknown field";
          return false;
        }
        if (!ReadVec3(t.value(), *target)) {
          error = where + ": transform." + t.key() + ": expected [x, y, z]";
          return false;
        }
      }
    } else if (key == "components") {
      if (!v.is_array()) {
        error = where + ": components must be an array";
        return false;
      }
      for (const Json& c : v) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          error = where + ": a component needs a \"type\"";
          return false;
        }
        const std::string typeName = c["type"].get<std::string>();
        // The lookup happens while parsing, so a component type must be registered before a
        // template that uses it is loaded.
        const ComponentType* type = ComponentRegistry::Get().Find(typeName);
        if (!type) {
          error = where + ": unknown component " + typeName;
          return false;
        }
        ObjectTemplate::Node::Comp comp;
        comp.type = type;
        if (!ParseFields(c, *type, where, comp.fields, &comp.enabled, error)) return false;
        node->components.push_back(std::move(comp));
      }
    } else if (key == "children") {
      if (!v.is_array()) {
        error = where + ": children must be an array";
        return false;
      }
      for (const Json& c : v) {
        std::unique_ptr<ObjectTemplate::Node> child;
        if (!ParseNode(c, file, path, child, error)) return false;
        node->children.push_back(std::move(child));
      }
    } else if (key == "template") {
      if (!v.is_string()) {
        error = where + ": template must be a resource path";
        return false;
      }
      node->nestedPath = v.get<std::string>();
    } else if (key == "set") {
      if (!v.is_array()) {
        error = where + ": set must be an array of {path, type, fields}";
        return false;
      }
      for (const Json& o : v) {
        if (!o.is_object() || !o.contains("type") || !o["type"].is_string() ||
            (o.contains("path") && !o["path"].is_string()) || !o.contains("fields") || !o["fields"].is_object()) {
          error = where + ": set entries need \"type\" and \"fields\" (and an optional \"path\")";
          return false;
        }
        ObjectTemplate::Node::Override ov;
        // A missing path becomes "", which Builder::Find takes as the root of the nested template.
        ov.path = o.value("path", "");
        ov.type = ComponentRegistry::Get().Find(o["type"].get<std::string>());
        if (!ov.type) {
          error = where + ": unknown component " + o["type"].get<std::string>();
          return false;
        }
        if (!ParseFields(o["fields"], *ov.type, where, ov.fields, nullptr, error)) return false;
        node->overrides.push_back(std::move(ov));
      }
    } else {
      error = where + ": unknown key \"" + key + "\"";
      return false;
    }
  }
  // Checked after the loop because "set" sorts before "template", so nestedPath is not yet known
  // when the overrides are read.
  if (!node->overrides.empty() && node->nestedPath.empty()) {
    error = where + ": set is only allowed on a node with a template";
    return false;
  }
  out = std::move(node);
  return true;
}

// [SECTION] building

struct Builder {
  std::string file;
  std::string error;
  int depth = 0;

  // Stops at the first value its codec refuses. Earlier fields are already written by then, so
  // callers destroy the whole object instead of keeping it.
  bool SetFields(Component& c, const ComponentType& type,
                 const std::vector<std::pair<const ComponentType::FieldEntry*, Json>>& fields, FieldContext& ctx,
                 const std::string& objectPath) {
    for (const auto& [field, value] : fields) {
      const std::string where = file + ": " + (objectPath.empty() ? "(root)" : objectPath) + ": " + type.name + "." + field->name;
      // Must come before set: a codec that defers a reference has this location copied into the
      // queue entry, for an error that may surface much later.
      ctx.SetWhere(where);
      std::string err;
      if (!field->set(c, value, ctx, err)) {
        error = where + ": " + err;
        return false;
      }
    }
    return true;
  }

  static SceneObject* Find(SceneObject& root, const std::string& path) {
    if (path.empty() || path == ".") return &root;
    Transform* t = root.transform().Find(path);
    return t ? &t->sceneObject() : nullptr;
  }

  // Creates the node's object (under parent, or as an inactive root of scene) and its subtree.
  SceneObject* Build(const ObjectTemplate::Node& n, Transform* parent, Scene* scene, FieldContext& ctx,
                     const std::string& parentPath) {
    // Both branches below leave o created and path set. The shared tail then adds this node's own
    // components and children, which is how a node can extend the nested template it builds.
    SceneObject* o = nullptr;
    std::string path;
    if (!n.nestedPath.empty()) {
      if (depth >= kMaxNesting) {
        error = file + ": " + parentPath + ": templates nested too deep (a template that contains itself?)";
        return nullptr;
      }
      std::string err;
      auto nested = Resources::Load<ObjectTemplate>(n.nestedPath, &err);
      if (!nested || nested->isScene() || nested->roots().empty()) {
        error = file + ": " + parentPath + ": template " + n.nestedPath + ": " + (err.empty() ? "not an object template" : err);
        return nullptr;
      }
      // The nested template gets its own file name for messages and its own context, so its
      // references resolve from its own root and mean the same wherever it is nested.
      Builder inner{nested->name(), "", depth + 1};
      FieldContext innerCtx;
      o = inner.Build(*nested->roots()[0], parent, scene, innerCtx, "");
      if (o) {
        // Runs before this node's name and overrides are applied, so the nested template's
        // references are looked up by the names in its own file.
        if (!innerCtx.ResolveAll([o](const std::string& p) { return Find(*o, p); }, inner.error)) {
          Destroy(o);
          o = nullptr;
        }
      }
      if (!o) {
        error = inner.error;
        return nullptr;
      }
      // Renaming comes before path is built, so later messages show the final name.
      if (n.hasName) o->name = n.name;
      path = parentPath.empty() ? o->name : parentPath + "/" + o->name;
      if (n.hasTag) o->tag = n.tag;
      // Without a parent this is the root, which must stay inactive until references are resolved;
      // the caller applies its active state.
      if (n.hasActive && parent) o->SetActive(n.active);
      // The three parts are written together: a transform holding just a position also sets
      // rotation to 0 and scale to 1 over the template's values.
      if (n.hasTransform) {
        o->transform().SetLocalPosition(n.position);
        o->transform().SetLocalEulerAngles(n.euler);
        o->transform().SetLocalScale(n.scale);
      }
      for (const auto& ov : n.overrides) {
        SceneObject* target = Find(*o, ov.path);
        Component* c = nullptr;
        if (target) {
          for (const auto& comp : target->components()) {
            const Component& ref = *comp;
            // Compares the exact dynamic type, so a component of a derived class does not match,
            // and the first live match wins.
            if (comp->IsAlive() && std::type_index(typeid(ref)) == ov.type->type) {
              c = comp.get();
              break;
            }
          }
        }
        if (!c) {
          error = file + ": " + path + ": set: no " + ov.type->name + " on \"" + ov.path + "\"";
          Destroy(o);
          return nullptr;
        }
        // Uses the outer ctx, so a reference set by an override is resolved from the root of the
        // enclosing file, not from the nested template.
        if (!SetFields(*c, *ov.type, ov.fields, ctx, path + (ov.path.empty() ? "" : "/" + ov.path))) {
          Destroy(o);
          return nullptr;
        }
      }
    } else {
      o = parent ? SceneObject::Create(n.name, parent) : SceneObject::CreateIn(*scene, n.name, false);
      path = parentPath.empty() ? n.name : parentPath + "/" + n.name;
      o->tag = n.tag;
      // A child can take its state at once because the root above it is still inactive.
      if (parent) o->SetActive(n.active);
      o->transform().SetLocalPosition(n.position);
      o->transform().SetLocalEulerAngles(n.euler);
      o->transform().SetLocalScale(n.scale);
    }
    for (const auto& comp : n.components) {
      std::unique_ptr<Component> c = comp.type->create();
      c->SetEnabled(comp.enabled);
      // Ownership passes to the object here; raw is kept so the codecs can write to the component
      // once it is attached.
      Component* raw = o->AttachComponent(std::move(c), false);
      if (!SetFields(*raw, *comp.type, comp.fields, ctx, path)) {
        Destroy(o);
        return nullptr;
      }
    }
    for (const auto& child : n.children) {
      // A child that fails has already set error and destroyed its own object. Each level then
      // destroys its own in turn, up to the root.
      if (!Build(*child, &o->transform(), scene, ctx, path)) {
        Destroy(o);
        return nullptr;
      }
    }
    return o;
  }
};

SceneObject* InstantiateImpl(const ObjectTemplate& t, Transform* parent, bool worldPositionStays,
                             const glm::vec3* position, const glm::quat* rotation, std::string* error) {
  // The message goes either to the caller's string or to the log, not both.
  auto fail = [&](const std::string& message) -> SceneObject* {
    if (error) {
      *error = message;
    } else {
      Log::Error(message);
    }
    return nullptr;
  };
  if (t.isScene() || t.roots().empty()) return fail(t.name() + ": a scene file cannot be instantiated as an object");
  const ObjectTemplate::Node& rootNode = *t.roots()[0];
  Builder b{t.name(), "", 0};
  FieldContext ctx;
  Scene& scene = Engine::Get().scenes().activeScene();
  // The root is built inactive so that no hook runs before the whole tree is ready.
  SceneObject* root = b.Build(rootNode, nullptr, &scene, ctx, "");
  if (!root) return fail(b.error);
  // Waits for the whole tree, so a field may refer to an object created after it.
  if (!ctx.ResolveAll([root](const std::string& p) { return Builder::Find(*root, p); }, b.error)) {
    Destroy(root);
    return fail(b.error);
  }
  // A root that nests a template and has no "active" key takes the state of that template's root:
  // if that says false, the new object stays inactive.
  bool wantActive = rootNode.active;
  if (!rootNode.nestedPath.empty() && !rootNode.hasActive) {
    auto nested = Resources::Load<ObjectTemplate>(rootNode.nestedPath);
    if (nested && !nested->roots().empty()) wantActive = nested->roots()[0]->active;
  }
  // Parenting comes first so that it cannot shift the position and rotation set next. Activation
  // is last, so hooks see the object in its final place.
  if (parent) root->transform().SetParent(parent, worldPositionStays);
  if (position) root->transform().SetPosition(*position);
  if (rotation) root->transform().SetRotation(*rotation);
  root->SetActive(wantActive);
  return root;
}

}  // namespace

// Runs assignments in the order they were queued and stops at the first failure. Those already
// made are not undone, so callers destroy the tree on false.
bool FieldContext::ResolveAll(const Resolver& resolve, std::string& error) {
  for (const Deferred& d : deferred_) {
    SceneObject* target = resolve(d.path);
    if (!target) {
      error = d.where + ": dangling reference \"" + d.path + "\"";
      return false;
    }
    std::string err;
    if (!d.assign(*target, err)) {
      error = d.where + ": " + err;
      return false;
    }
  }
  deferred_.clear();
  return true;
}

// The constructor and destructor are defined here because destroying the unique_ptr<Node> elements
// needs the complete Node, which the header only declares.
ObjectTemplate::ObjectTemplate() = default;
ObjectTemplate::~ObjectTemplate() = default;

std::shared_ptr<ObjectTemplate> ObjectTemplate::LoadFile(const std::filesystem::path& file, const std::string& path,
                                                         std::string& error) {
  std::string text;
  if (!ReadFileText(file, text, error)) return nullptr;
  return Parse(text, path, error);
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::Parse(std::string_view text, const std::string& name,
                                                      std::string& error) {
  std::string problem;
  Json j = JsonText::Parse(text, &problem);
  if (j.is_discarded()) {
    error = name + ": malformed JSON: " + problem;
    return nullptr;
  }
  auto t = std::make_shared<ObjectTemplate>();
  t->name_ = name;
  // The "roots" key alone decides the kind: {"roots": [...]} is a scene, while {"name": "Tank"} is
  // a template with a single root.
  if (j.is_object() && j.contains("roots")) {
    t->scene_ = true;
    t->sceneName_ = j.value("scene", name);
    if (!j["roots"].is_array()) {
      error = name + ": roots must be an array";
      return nullptr;
    }
    for (const Json& r : j["roots"]) {
      std::unique_ptr<Node> node;
      if (!ParseNode(r, name, "", node, error)) return nullptr;
      t->roots_.push_back(std::move(node));
    }
  } else {
    std::unique_ptr<Node> node;
    if (!ParseNode(j, name, "", node, error)) return nullptr;
    t->roots_.push_back(std::move(node));
  }
  return t;
}

SceneObject* Instantiate(const ObjectTemplate& t, Transform* parent, bool worldPositionStays, std::string* error) {
  return InstantiateImpl(t, parent, worldPositionStays, nullptr, nullptr, error);
}

SceneObject* Instantiate(const ObjectTemplate& t, const glm::vec3& position, const glm::quat& rotation,
                         Transform* parent, std::string* error) {
  // Position and rotation are overwritten after parenting, so worldPositionStays matters here only
  // for what those two leave alone.
  return InstantiateImpl(t, parent, true, &position, &rotation, error);
}

SceneObject* InstantiatePath(std::string_view resourcePath, Transform* parent, bool worldPositionStays,
                             std::string* error) {
  std::string err;
  auto t = Resources::Load<ObjectTemplate>(resourcePath, &err);
  if (!t) {
    if (error) {
      *error = err;
    } else {
      Log::Error(err);
    }
    return nullptr;
  }
  return Instantiate(*t, parent, worldPositionStays, error);
}

// One context serves all the roots, so a reference may cross from one root to another; it is
// resolved after the last root is built. wantActive receives one entry per root, in file order.
bool BuildSceneRoots(const ObjectTemplate& t, Scene& staging, std::vector<bool>& wantActive, std::string& error) {
  Builder b{t.name(), "", 0};
  FieldContext ctx;
  std::vector<SceneObject*> roots;
  auto cleanup = [&] {
    for (SceneObject* r : roots) Destroy(r);
  };
  for (const auto& node : t.roots()) {
    SceneObject* r = b.Build(*node, nullptr, &staging, ctx, "");
    if (!r) {
      error = b.error;
      cleanup();
      return false;
    }
    roots.push_back(r);
    bool active = node->active;
    if (!node->nestedPath.empty() && !node->hasActive) {
      auto nested = Resources::Load<ObjectTemplate>(node->nestedPath);
      active = nested && !nested->roots().empty() ? nested->roots()[0]->active : true;
    }
    wantActive.push_back(active);
  }
  auto resolve = [&roots](const std::string& path) -> SceneObject* {
    // "Tank/Turret/Gun" splits into root "Tank" and "Turret/Gun" below it. With no slash the whole
    // path is the root name.
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (SceneObject* r : roots) {
      if (r->name != rootName) continue;
      if (slash == std::string::npos) return r;
      Transform* found = r->transform().Find(path.substr(slash + 1));
      // If the path is not found here the loop goes on, so among roots that share a name the first
      // one containing the path is used.
      if (found) return &found->sceneObject();
    }
    return nullptr;
  };
  if (!ctx.ResolveAll(resolve, error)) {
    cleanup();
    return false;
  }
  return true;
}

// The returned pointer hides the type but still shares ownership, so the template stays alive
// between Prepare and Build.
std::shared_ptr<const void> TemplateSceneSource::Prepare(const std::string& name, std::string& error) {
  auto t = Resources::Load<ObjectTemplate>("Scenes/" + name, &error);
  if (!t) return nullptr;
  if (!t->isScene()) {
    error = t->name() + ": not a scene file (no \"roots\")";
    return nullptr;
  }
  return t;
}

bool TemplateSceneSource::Build(const std::shared_ptr<const void>& prepared, Scene& staging,
                                std::vector<bool>& wantActive, std::string& error) {
  // The cast holds only for a non-null pointer that came from Prepare, since the type is not
  // checked.
  const auto* t = static_cast<const ObjectTemplate*>(prepared.get());
  return BuildSceneRoots(*t, staging, wantActive, error);
}

}  // namespace engine
