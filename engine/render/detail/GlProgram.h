#pragma once
// A linked GL program with its uniforms sorted into engine uniforms ("u_...") and material
// parameters ("_..."), the latter matched to the built-in shader's properties.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Shader.h"
#include "engine/render/detail/Gl.h"

namespace engine {
class Material;
}

namespace engine::detail {

/// Engine-set uniforms every program may declare.
enum class EngineUniform {
  Model, NormalMatrix, ViewProj, CameraPos, LightDir, LightColor, AmbientSky, AmbientGround, Rim, Features,
  FogColor, FogParams, InvViewProj, SkyTop, SkyHorizon, SkyBottom, ScreenSize, Texture, Count
};

struct GlMaterialUniform {
  GLint location = -1;
  GLenum type = 0;
  GLint size = 1;                         // array length
  int propertyId = 0;
  ShaderProperty property;                // the shader's declaration (default value)
  int unit = -1;                          // texture unit for samplers
};

class GlProgram {
 public:
  /// Compiles and links; nullptr with the driver's log in error.
  static std::unique_ptr<GlProgram> Build(const std::string& preamble, const std::string& vertex,
                                          const std::string& fragment, const Shader& shader, std::string& error);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  GLuint id() const { return id_; }
  GLint location(EngineUniform u) const { return engine_[static_cast<size_t>(u)]; }
  const std::vector<GlMaterialUniform>& materialUniforms() const { return material_; }
  const Shader& shader() const { return *shader_; }

  // Upload bookkeeping of the backend, to skip uniforms that did not change.
  uint64_t viewSerial = 0;
  const Material* lastMaterial = nullptr;
  uint64_t lastMaterialVersion = 0;

 private:
  GlProgram() = default;
  GLuint id_ = 0;
  const Shader* shader_ = nullptr;
  GLint engine_[static_cast<size_t>(EngineUniform::Count)];
  std::vector<GlMaterialUniform> material_;
};

}  // namespace engine::detail
