/*
 * Turns .mat JSON text into a material, and stores and reads back parameter values keyed by
 * property id. Parsing resolves the shader first, then passes each entry of "params" to ReadParam,
 * which takes the kind from the shader's declaration or, failing that, from the shape of the JSON,
 * and stores the value through the public setters. Each setter goes through Slot, which draws a
 * new version from the shared counter so that caches notice the change. The getters look in the
 * material's own values before the shader's declaration, and a stored value of the wrong kind
 * counts as not set.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/templates/FieldCodec.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// One counter for all materials: (address, version) never repeats, even for a new material at a
// freed one's address.
uint64_t g_versions = 0;

// The wording completes the "expected ..., got ..." message that ReadParam builds.
const char* KindName(ShaderPropertyKind k) {
  switch (k) {
    case ShaderPropertyKind::Float: return "a number";
    case ShaderPropertyKind::FloatArray: return "an array of numbers";
    case ShaderPropertyKind::Vector: return "a vector [x, y, z, w]";
    case ShaderPropertyKind::VectorArray: return "an array of vectors";
    case ShaderPropertyKind::Color: return "a colour ([r, g, b(, a)] or \"#RRGGBB(AA)\")";
    case ShaderPropertyKind::Texture: return "a texture resource path";
  }
  return "?";
}

// Takes two to four numbers and leaves the missing components at 0, so [1, 2] gives (1, 2, 0, 0).
// When it returns false, out may already be partly written, so callers must drop it.
bool ReadVector(const Json& j, glm::vec4& out) {
  if (!j.is_array() || j.size() < 2 || j.size() > 4) return false;
  out = glm::vec4(0.0f);
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    out[static_cast<int>(i)] = j[i].get<float>();
  }
  return true;
}

// Kind of a parameter the shader does not declare, from the shape of its value.
bool InferKind(const Json& j, ShaderPropertyKind& kind) {
  // Only the outer shape and the first element are looked at here; ReadParam checks the remaining
  // elements afterwards. Booleans, null and objects have no matching kind and fail.
  if (j.is_number()) {
    kind = ShaderPropertyKind::Float;
  } else if (j.is_string()) {
    kind = j.get<std::string>().starts_with('#') ? ShaderPropertyKind::Color : ShaderPropertyKind::Texture;
  } else if (j.is_array() && !j.empty() && j[0].is_array()) {
    kind = ShaderPropertyKind::VectorArray;
  } else if (j.is_array()) {
    // Vector is never inferred: [1, 0, 0, 1] for an undeclared name becomes a FloatArray of four,
    // and so does an empty array.
    kind = ShaderPropertyKind::FloatArray;
  } else {
    return false;
  }
  return true;
}

}  // namespace

Material::Material() : shader_(Shader::Find("lit")), version_(++g_versions) {}

std::shared_ptr<Material> Material::Create(const Shader* shader, std::string name) {
  auto m = std::make_shared<Material>();
  // A null shader falls back to "lit", because shader() and the getters dereference shader_
  // without a check.
  m->shader_ = shader ? shader : Shader::Find("lit");
  m->name_ = std::move(name);
  m->version_ = ++g_versions;
  return m;
}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(*this);
  // The copy constructor also copied version_, so without a new number the copy and its source
  // would share one and a cache could not tell them apart by version.
  m->version_ = ++g_versions;
  return m;
}

std::shared_ptr<Material> Material::LoadFile(const std::filesystem::path& file, const std::string& path,
                                             std::string& error) {
  std::string text;
  if (!ReadFileText(file, text, error)) return nullptr;
  auto m = Parse(text, file.string(), error);
  // Parsing ran under the file path, so its messages point at the file on disk; from here on the
  // material goes by its resource path.
  if (m) m->name_ = path;
  return m;
}

std::shared_ptr<Material> Material::Parse(std::string_view text, const std::string& name, std::string& error) {
  std::string problem;
  Json j = JsonText::Parse(text, &problem);
  // Valid JSON that is not an object, such as a bare array, is rejected here too; the parser's own
  // message is added only when there is one.
  if (j.is_discarded() || !j.is_object()) {
    error = name + ": not a JSON object" + (problem.empty() ? "" : " (" + problem + ")");
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  m->name_ = name;
  m->version_ = ++g_versions;
  // The shader is resolved before the loop because ReadParam needs its declarations, while
  // nlohmann's default object iterates keys in sorted order and so yields "params" before
  // "shader".
  if (!j.contains("shader") || !j["shader"].is_string()) {
    error = name + ": \"shader\" (a built-in shader name) is missing";
    return nullptr;
  }
  const std::string shaderName = j["shader"].get<std::string>();
  m->shader_ = Shader::Find(shaderName);
  if (!m->shader_) {
    error = name + ": unknown shader \"" + shaderName + "\"";
    return nullptr;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "shader") continue;
    if (key == "renderQueue") {
      // Negative numbers are refused because a negative queue means "use the shader's"; a file
      // gets that by omitting the key. A value written as 2000.0 is refused as well, since it is
      // not an integer in JSON.
      if (!it->is_number_integer() || it->get<int>() < 0) {
        error = name + ": renderQueue: expected a non-negative integer, got " + JsonText::Excerpt(*it);
        return nullptr;
      }
      m->renderQueue_ = it->get<int>();
    } else if (key == "params") {
      if (!it->is_object()) {
        error = name + ": params: expected an object";
        return nullptr;
      }
      for (auto p = it->begin(); p != it->end(); ++p) {
        std::string err;
        if (!m->ReadParam(p.key(), p.value(), err)) {
          error = name + ": params." + p.key() + ": " + err;
          return nullptr;
        }
      }
    } else {
      // Unknown keys fail the whole load, so a misspelling such as "param" is reported rather than
      // silently dropped.
      error = name + ": unknown key \"" + key + "\" (expected shader, params, renderQueue)";
      return nullptr;
    }
  }
  return m;
}

// Checks one JSON value against its kind and stores it; on failure it sets error and stores
// nothing.
bool Material::ReadParam(const std::string& key, const Json& j, std::string& error) {
  const int id = Shader::PropertyToID(key);
  const ShaderProperty* prop = shader_->FindProperty(id);
  ShaderPropertyKind kind;
  if (prop) {
    kind = prop->kind;
  } else if (!InferKind(j, kind)) {
    error = "cannot tell the kind of " + JsonText::Excerpt(j);
    return false;
  }
  const std::string expected = std::string("expected ") + KindName(kind) + ", got " + JsonText::Excerpt(j);
  switch (kind) {
    case ShaderPropertyKind::Float:
      if (!j.is_number()) {
        error = expected;
        return false;
      }
      SetFloat(id, j.get<float>());
      break;
    case ShaderPropertyKind::FloatArray: {
      if (!j.is_array()) {
        error = expected;
        return false;
      }
      std::vector<float> v;
      for (const Json& e : j) {
        if (!e.is_number()) {
          error = expected;
          return false;
        }
        v.push_back(e.get<float>());
      }
      // The length limit applies only to declared arrays: with an arraySize of 4, five values are
      // an error and three are accepted. An undeclared array may have any length.
      if (prop && static_cast<int>(v.size()) > prop->arraySize) {
        error = std::to_string(v.size()) + " values, the shader reads " + std::to_string(prop->arraySize);
        return false;
      }
      SetFloatArray(id, std::move(v));
      break;
    }
    case ShaderPropertyKind::Vector: {
      glm::vec4 v;
      if (!ReadVector(j, v)) {
        error = expected;
        return false;
      }
      SetVector(id, v);
      break;
    }
    case ShaderPropertyKind::VectorArray: {
      if (!j.is_array()) {
        error = expected;
        return false;
      }
      std::vector<glm::vec4> v;
      for (const Json& e : j) {
        glm::vec4 x;
        if (!ReadVector(e, x)) {
          error = expected;
          return false;
        }
        v.push_back(x);
      }
      if (prop && static_cast<int>(v.size()) > prop->arraySize) {
        error = std::to_string(v.size()) + " vectors, the shader reads " + std::to_string(prop->arraySize);
        return false;
      }
      SetVectorArray(id, std::move(v));
      break;
    }
    case ShaderPropertyKind::Color: {
      Color c;
      FieldContext ctx;
      // The colour codec fills in error itself, so its message replaces the prepared one.
      if (!FieldCodec<Color>::Read(j, c, ctx, error)) return false;
      SetColor(id, c);
      break;
    }
    case ShaderPropertyKind::Texture: {
      // Null stores an explicit empty texture. Only a declared texture gets this far with null, as
      // InferKind rejects it for undeclared names.
      if (j.is_null()) {
        SetTexture(id, nullptr);
        break;
      }
      if (!j.is_string()) {
        error = expected;
        return false;
      }
      std::string err;
      auto tex = Resources::Load<Texture>(j.get<std::string>(), &err);
      if (!tex) {
        error = err;
        return false;
      }
      SetTexture(id, std::move(tex));
      break;
    }
  }
  // An undeclared parameter has already been stored at this point; the warning does not fail the
  // load.
  if (!prop) Log::Warn("material " + name_ + ": shader " + shader_->name() + " does not read " + key);
  return true;
}

// Returns the entry to write for id, creating it if needed. The version moves on every call, even
// if the caller then writes the same value again.
MaterialValue& Material::Slot(int id, ShaderPropertyKind kind) {
  version_ = ++g_versions;
  MaterialValue& v = values_[id];
  // A change of kind starts from an empty value, so nothing of the old one lingers: SetFloat on an
  // id that held a texture also releases the material's reference to that texture.
  if (v.kind != kind) {
    v = MaterialValue();
    v.kind = kind;
  }
  return v;
}

void Material::SetFloat(int id, float value) { Slot(id, ShaderPropertyKind::Float).number = value; }
void Material::SetFloatArray(int id, std::vector<float> values) {
  Slot(id, ShaderPropertyKind::FloatArray).floats = std::move(values);
}
void Material::SetVector(int id, const glm::vec4& value) { Slot(id, ShaderPropertyKind::Vector).vector = value; }
void Material::SetVectorArray(int id, std::vector<glm::vec4> values) {
  Slot(id, ShaderPropertyKind::VectorArray).vectors = std::move(values);
}
void Material::SetColor(int id, const Color& c) { Slot(id, ShaderPropertyKind::Color).vector = c.vec4(); }
void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
  Slot(id, ShaderPropertyKind::Texture).texture = std::move(texture);
}

// The pointer refers into values_. Adding other parameters does not invalidate it, but a later set
// on the same id changes the value behind it.
const MaterialValue* Material::FindValue(int id) const {
  auto it = values_.find(id);
  return it == values_.end() ? nullptr : &it->second;
}

bool Material::HasProperty(int id) const { return FindValue(id) || shader_->FindProperty(id); }

float Material::GetFloat(int id) const {
  if (const MaterialValue* v = FindValue(id)) {
    if (v->kind == ShaderPropertyKind::Float) return v->number;
  }
  const ShaderProperty* p = shader_->FindProperty(id);
  return p && p->kind == ShaderPropertyKind::Float ? p->defaultValue.x : 0.0f;
}

std::vector<float> Material::GetFloatArray(int id) const {
  if (const MaterialValue* v = FindValue(id)) {
    if (v->kind == ShaderPropertyKind::FloatArray) return v->floats;
  }
  const ShaderProperty* p = shader_->FindProperty(id);
  // The default is repeated to the declared length: an arraySize of 3 with a default x of 0.5
  // gives {0.5, 0.5, 0.5}. An array set on the material comes back at its own length, without
  // padding.
  if (p && p->kind == ShaderPropertyKind::FloatArray) return std::vector<float>(size_t(p->arraySize), p->defaultValue.x);
  return {};
}

glm::vec4 Material::GetVector(int id) const {
  // Colours and vectors are both four floats; either getter reads either kind.
  auto isVec = [](ShaderPropertyKind k) { return k == ShaderPropertyKind::Vector || k == ShaderPropertyKind::Color; };
  if (const MaterialValue* v = FindValue(id)) {
    if (isVec(v->kind)) return v->vector;
  }
  const ShaderProperty* p = shader_->FindProperty(id);
  return p && isVec(p->kind) ? p->defaultValue : glm::vec4(0.0f);
}

std::vector<glm::vec4> Material::GetVectorArray(int id) const {
  if (const MaterialValue* v = FindValue(id)) {
    if (v->kind == ShaderPropertyKind::VectorArray) return v->vectors;
  }
  const ShaderProperty* p = shader_->FindProperty(id);
  if (p && p->kind == ShaderPropertyKind::VectorArray) {
    return std::vector<glm::vec4>(size_t(p->arraySize), p->defaultValue);
  }
  return {};
}

// Goes through GetVector, so a parameter stored or declared as a Vector can be read as a colour
// too.
Color Material::GetColor(int id) const {
  const glm::vec4 v = GetVector(id);
  return Color(v.x, v.y, v.z, v.w);
}

// The shader's declaration is not consulted: nullptr is returned alike for an unset id, a value of
// another kind and a texture set to null. FindValue tells these apart.
std::shared_ptr<Texture> Material::GetTexture(int id) const {
  if (const MaterialValue* v = FindValue(id)) {
    if (v->kind == ShaderPropertyKind::Texture) return v->texture;
  }
  return nullptr;
}

}  // namespace engine
