/*
 * Holds the built-in shaders as a table of descriptions and gives every property name a small
 * integer id. The first call to All, Find or FindBuiltin builds the Shader objects from the table,
 * and their constructor registers the property names through PropertyToID. Shaders and names live
 * in function-local statics, so they exist from first use, even during static initialisation, and
 * shader pointers stay valid until the program shuts down.
 */
#include "engine/render/Shader.h"

#include <memory>
#include <unordered_map>

namespace engine {

// One row of the table. The defaults describe an opaque, back-culled shader that writes depth, so
// a row names only what differs. Rows use designated initialisers, which must follow the
// declaration order, so moving a member here means reordering the rows.
struct Shader::Desc {
  struct Prop {
    const char* name;
    ShaderPropertyKind kind;
    // A single number sits in x, as in {0.25f, 0, 0, 0}.
    glm::vec4 value{0.0f};
    int arraySize = 0;
  };
  const char* name;
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  bool depthWrite = true;
  RenderQueue queue = RenderQueue::Geometry;
  bool ground = false;
  // Hidden from Find but still returned by FindBuiltin and All.
  bool internal = false;
  std::vector<Prop> props;
};

namespace {

using K = ShaderPropertyKind;
constexpr int kMaxHoles = 10;  // the ground shader's hole arrays

// The two containers mirror each other: ids[name] is the index of that name in names. The empty
// string takes index 0, so real ids start at 1 and 0 can mean no property.
struct PropertyNames {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names{""};
};

PropertyNames& Names() {
  static PropertyNames n;
  return n;
}

std::vector<Shader::Desc::Prop> LitProps() {
  return {{"_Color", K::Color, {1, 1, 1, 1}},
          {"_MainTex", K::Texture, {1, 1, 1, 1}},
          {"_Glossiness", K::Float, {0.25f, 0, 0, 0}},
          {"_RimStrength", K::Float, {1, 0, 0, 0}},
          {"_Emission", K::Color, {0, 0, 0, 0}}};
}

// A property name used in several rows gets one id, while its default belongs to the row: "_Color"
// is white for lit and a translucent purple for shadow.
std::vector<Shader::Desc> Descs() {
  std::vector<Shader::Desc> d;
  d.push_back({.name = "lit", .props = LitProps()});
  d.push_back({.name = "unlit", .props = {{"_Color", K::Color, {1, 1, 1, 1}}, {"_MainTex", K::Texture, {1, 1, 1, 1}}}});
  d.push_back({.name = "transparent",
               .blend = BlendMode::Alpha,
               .depthWrite = false,
               .queue = RenderQueue::Transparent,
               .props = LitProps()});
  // Both hole arrays take their size from kMaxHoles, so they always have the same number of slots,
  // and "_HoleCount" starts at 0.
  d.push_back({.name = "ground",
               .ground = true,
               .props = {{"_Color", K::Color, {1, 1, 1, 1}},
                         {"_MainTex", K::Texture, {1, 1, 1, 1}},
                         {"_TileColor", K::Color, {0, 0, 0, 0}},
                         {"_TileSize", K::Float, {1, 0, 0, 0}},
                         {"_HolePositions", K::VectorArray, {0, 0, 0, 0}, kMaxHoles},
                         {"_HoleRadiuses", K::FloatArray, {0, 0, 0, 0}, kMaxHoles},
                         {"_HoleCount", K::Float, {0, 0, 0, 0}},
                         {"_HoleRimColor", K::Color, {0.24f, 0.16f, 0.3f, 1}},
                         {"_HoleRimWidth", K::Float, {0.12f, 0, 0, 0}}}});
  const std::vector<Shader::Desc::Prop> ribbon = {{"_Color", K::Color, {1, 1, 1, 1}},
                                                  {"_MainTex", K::Texture, {1, 1, 1, 1}},
                                                  {"_EdgeSoftness", K::Float, {0.5f, 0, 0, 0}}};
  d.push_back({.name = "trail",
               .blend = BlendMode::Alpha,
               .cull = CullMode::Off,
               .depthWrite = false,
               .queue = RenderQueue::Transparent,
               .props = ribbon});
  const std::vector<Shader::Desc::Prop> particle = {{"_Color", K::Color, {1, 1, 1, 1}},
                                                    {"_MainTex", K::Texture, {1, 1, 1, 1}},
                                                    {"_Softness", K::Float, {0.25f, 0, 0, 0}},
                                                    {"_Shape", K::Float, {0, 0, 0, 0}}};
  d.push_back({.name = "particle",
               .blend = BlendMode::Alpha,
               .cull = CullMode::Off,
               .depthWrite = false,
               .queue = RenderQueue::Transparent,
               .props = particle});
  d.push_back({.name = "particleAdditive",
               .blend = BlendMode::Additive,
               .cull = CullMode::Off,
               .depthWrite = false,
               .queue = RenderQueue::Transparent,
               .props = particle});
  // The renderer's own passes.
  d.push_back({.name = "shadow",
               .blend = BlendMode::Alpha,
               .cull = CullMode::Off,
               .depthWrite = false,
               .queue = RenderQueue::Transparent,
               .internal = true,
               .props = {{"_Color", K::Color, {0.2f, 0.16f, 0.3f, 0.45f}}, {"_Softness", K::Float, {0.6f, 0, 0, 0}}}});
  d.push_back({.name = "sky", .cull = CullMode::Off, .depthWrite = false, .internal = true, .props = {}});
  d.push_back({.name = "overlay",
               .blend = BlendMode::Alpha,
               .cull = CullMode::Off,
               .depthWrite = false,
               .internal = true,
               .props = {}});
  d.push_back({.name = "composite", .cull = CullMode::Off, .depthWrite = false, .internal = true, .props = {}});
  return d;
}

// Each Shader has its own heap allocation, so the pointers in all stay valid while owned grows.
// The renderer also compares shaders by address, which relies on there being one object per row.
struct Builtins {
  std::vector<std::unique_ptr<Shader>> owned;
  std::vector<const Shader*> all;
  Builtins() {
    for (const Shader::Desc& d : Descs()) {
      owned.push_back(std::make_unique<Shader>(d));
      all.push_back(owned.back().get());
    }
  }
};

const Builtins& GetBuiltins() {
  static const Builtins b;
  return b;
}

}  // namespace

Shader::Shader(const Desc& d)
    : name_(d.name),
      blend_(d.blend),
      cull_(d.cull),
      depthWrite_(d.depthWrite),
      renderQueue_(static_cast<int>(d.queue)),
      ground_(d.ground),
      internal_(d.internal) {
  // Copies what it needs, since the descriptions are a temporary that is gone once the table has
  // been built. The properties keep the order of the row.
  for (const Desc::Prop& p : d.props) {
    ShaderProperty prop;
    prop.id = PropertyToID(p.name);
    prop.name = p.name;
    prop.kind = p.kind;
    prop.arraySize = p.arraySize;
    prop.defaultValue = p.value;
    properties_.push_back(prop);
  }
}

// Matches the exact name and skips internal shaders, so Find("shadow") is nullptr while
// FindBuiltin("shadow") returns the shader.
const Shader* Shader::Find(std::string_view name) {
  for (const Shader* s : All()) {
    if (s->name() == name && !s->internal()) return s;
  }
  return nullptr;
}

const Shader* Shader::FindBuiltin(std::string_view name) {
  for (const Shader* s : All()) {
    if (s->name() == name) return s;
  }
  return nullptr;
}

const std::vector<const Shader*>& Shader::All() { return GetBuiltins().all; }

// Returns the existing id or registers the name, so asking for an unknown name adds it for good.
int Shader::PropertyToID(std::string_view name) {
  PropertyNames& n = Names();
  auto it = n.ids.find(std::string(name));
  if (it != n.ids.end()) return it->second;
  // Taken before the append, so the id equals the index the name is about to get; with only the
  // empty string stored, the first name gets 1.
  const int id = static_cast<int>(n.names.size());
  n.names.emplace_back(name);
  n.ids.emplace(std::string(name), id);
  return id;
}

// Id 0, negative ids and ids not yet given out yield the empty string. The reference points into a
// vector that grows, so copy the name if new ones may be registered while it is in use.
const std::string& Shader::PropertyName(int id) {
  const PropertyNames& n = Names();
  if (id <= 0 || id >= static_cast<int>(n.names.size())) return n.names[0];
  return n.names[static_cast<size_t>(id)];
}

// Returns nullptr when this shader lacks the property, even if the id is known from another
// shader.
const ShaderProperty* Shader::FindProperty(int id) const {
  for (const ShaderProperty& p : properties_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

}  // namespace engine
