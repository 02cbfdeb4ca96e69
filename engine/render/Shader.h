#pragma once
// [SECTION] Shader: the built-in shaders by name, their parameters and pipeline state.
//
// GL-free description; the GL backend holds the compiled programs. Parameters are named with a
// leading underscore ("_Color") and addressed by the id PropertyToID gives.

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

/// Kinds of material parameter.
enum class ShaderPropertyKind { Float, FloatArray, Vector, VectorArray, Color, Texture };

/// How a shader's output meets the framebuffer: replace, straight-alpha blend, or add.
enum class BlendMode { Opaque, Alpha, Additive };
/// Back: only front faces are drawn; Off: both sides.
enum class CullMode { Back, Off };

/// Draw order buckets: opaque geometry, then transparent back to front.
enum class RenderQueue { Geometry = 2000, Transparent = 3000 };

/// One parameter a shader reads, with the value used when a material does not set it.
struct ShaderProperty {
  int id = 0;
  std::string name;
  ShaderPropertyKind kind = ShaderPropertyKind::Float;
  int arraySize = 0;             // elements of FloatArray / VectorArray
  glm::vec4 defaultValue{0.0f};  // x for floats; colours and vectors use all four
};

/// A built-in shader: name, state and parameters.
class Shader {
 public:
  /// The built-in shader called name ("lit", "unlit", "transparent", "ground", "trail",
  /// "particle", "particleAdditive"), or nullptr.
  static const Shader* Find(std::string_view name);
  /// Same, including the renderer's internal shaders.
  static const Shader* FindBuiltin(std::string_view name);
  /// Every built-in shader, including the renderer's internal ones ("sky", "shadow", ...).
  static const std::vector<const Shader*>& All();
  /// Stable id of a parameter name for this process (never 0); the same name, the same id.
  static int PropertyToID(std::string_view name);
  /// Name of an id, or "" for an id never handed out.
  static const std::string& PropertyName(int id);

  /// Name and pipeline state.
  const std::string& name() const { return name_; }
  BlendMode blend() const { return blend_; }
  CullMode cull() const { return cull_; }
  bool depthWrite() const { return depthWrite_; }
  int renderQueue() const { return renderQueue_; }
  /// True for the shader of a hole-cutting ground (it marks the stencil for blob shadows).
  bool isGround() const { return ground_; }
  /// True for shaders the renderer uses itself; materials cannot name them.
  bool internal() const { return internal_; }
  /// The parameters it reads, with their defaults.
  const std::vector<ShaderProperty>& properties() const { return properties_; }
  /// The property with this id, or nullptr.
  const ShaderProperty* FindProperty(int id) const;

  struct Desc;
  /// Built-in shaders are made once, from the table in Shader.cpp.
  explicit Shader(const Desc& desc);

 private:
  std::string name_;
  BlendMode blend_ = BlendMode::Opaque;
  CullMode cull_ = CullMode::Back;
  bool depthWrite_ = true;
  int renderQueue_ = static_cast<int>(RenderQueue::Geometry);
  bool ground_ = false;
  bool internal_ = false;
  std::vector<ShaderProperty> properties_;
};

}  // namespace engine
