#pragma once
// [SECTION] Material: a built-in shader plus named parameters, set and read at run time.
//
// File format (".mat", JSON) in docs/materials.md:
//   {"shader": "lit", "params": {"_Color": [1, 0.8, 0.5, 1], "_MainTex": "Pomelix/Textures/flesh_1",
//                                "_Glossiness": 0.3}}
// A material loaded from a file is one shared object: setting a parameter changes it for every
// renderer using it. Make a private copy with Clone() when that is not wanted.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

/// A value of one material parameter.
struct MaterialValue {
  ShaderPropertyKind kind = ShaderPropertyKind::Float;
  float number = 0;                  // Float
  glm::vec4 vector{0.0f};            // Vector, Color (r, g, b, a)
  std::vector<float> floats;         // FloatArray
  std::vector<glm::vec4> vectors;    // VectorArray
  std::shared_ptr<Texture> texture;  // Texture (nullptr = the shader's default, white)
};

/// Shader plus parameters. Parameters the shader does not declare are kept (code may read
/// them) but do not reach the GPU.
class Material {
 public:
  static constexpr const char* kExtensions[] = {".mat"};
  static std::shared_ptr<Material> LoadFile(const std::filesystem::path& file, const std::string& path,
                                            std::string& error);
  /// Parses .mat text; name is used in messages. nullptr with error set on bad content.
  static std::shared_ptr<Material> Parse(std::string_view text, const std::string& name, std::string& error);
  /// A material of a built-in shader with no parameters set (nullptr shader: "lit").
  static std::shared_ptr<Material> Create(const Shader* shader, std::string name = "");
  /// A "lit" material with no parameters set (prefer Create).
  Material();
  /// An independent copy (same shader, copied parameters, shared textures).
  std::shared_ptr<Material> Clone() const;

  /// The built-in shader drawing it.
  const Shader& shader() const { return *shader_; }
  /// Changes the shader; parameters stay.
  void SetShader(const Shader& shader) { shader_ = &shader; }
  /// Resource path of a loaded material, or the name given in code.
  const std::string& name() const { return name_; }
  /// Draw order bucket: the shader's unless set (2000 opaque, 3000 transparent and later).
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
  /// Overrides the shader's draw order bucket (negative: back to the shader's).
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  /// Setters by id (Shader::PropertyToID) or by name; a value of another kind replaces the old
  /// one. Arrays longer than the shader reads are cut when drawn, shorter ones padded with defaults.
  void SetFloat(int id, float value);
  void SetFloatArray(int id, std::vector<float> values);
  void SetVector(int id, const glm::vec4& value);
  void SetVectorArray(int id, std::vector<glm::vec4> values);
  void SetColor(int id, const Color& value);
  void SetTexture(int id, std::shared_ptr<Texture> texture);
  void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
  void SetFloatArray(std::string_view name, std::vector<float> v) { SetFloatArray(Shader::PropertyToID(name), std::move(v)); }
  void SetVector(std::string_view name, const glm::vec4& v) { SetVector(Shader::PropertyToID(name), v); }
  void SetVectorArray(std::string_view name, std::vector<glm::vec4> v) { SetVectorArray(Shader::PropertyToID(name), std::move(v)); }
  void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) { SetTexture(Shader::PropertyToID(name), std::move(t)); }

  /// Getters return the material's value, else the shader's default, else zero / empty / none.
  float GetFloat(int id) const;
  std::vector<float> GetFloatArray(int id) const;
  glm::vec4 GetVector(int id) const;
  std::vector<glm::vec4> GetVectorArray(int id) const;
  Color GetColor(int id) const;
  std::shared_ptr<Texture> GetTexture(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  std::vector<float> GetFloatArray(std::string_view name) const { return GetFloatArray(Shader::PropertyToID(name)); }
  glm::vec4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
  std::vector<glm::vec4> GetVectorArray(std::string_view name) const { return GetVectorArray(Shader::PropertyToID(name)); }
  Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
  std::shared_ptr<Texture> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }

  /// True when the material sets the parameter or its shader declares it.
  bool HasProperty(int id) const;
  /// The value set on the material, or nullptr when it uses the shader's default.
  const MaterialValue* FindValue(int id) const;
  /// Every value set on the material, by property id.
  const std::unordered_map<int, MaterialValue>& values() const { return values_; }
  /// Changes with every set (unique across materials); lets caches notice changes.
  uint64_t version() const { return version_; }

 private:
  MaterialValue& Slot(int id, ShaderPropertyKind kind);
  bool ReadParam(const std::string& key, const nlohmann::json& value, std::string& error);

  const Shader* shader_ = nullptr;
  std::string name_;
  int renderQueue_ = -1;
  std::unordered_map<int, MaterialValue> values_;
  uint64_t version_ = 0;
};

}  // namespace engine
