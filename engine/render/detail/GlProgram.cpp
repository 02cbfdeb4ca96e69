/*
 * Compiles and links a vertex and fragment shader pair and records where its uniforms live. Build
 * puts the preamble before both sources, looks up the engine's fixed uniform names, then walks the
 * active uniforms to collect material parameters and match them to the Shader's properties by id.
 * Building and destroying both need a current GL context. The program stores a pointer to the
 * Shader, not a copy, so the Shader must outlive its use.
 */
#include "engine/render/detail/GlProgram.h"

#include <cstring>

namespace engine::detail {
namespace {

// Indexed by EngineUniform, so the order must match the enum. The assertion below catches a wrong
// count but not two swapped names.
constexpr const char* kEngineNames[] = {"u_Model",     "u_NormalMatrix", "u_ViewProj",     "u_CameraPos",
                                        "u_LightDir",  "u_LightColor",   "u_AmbientSky",   "u_AmbientGround",
                                        "u_Rim",       "u_Features",     "u_FogColor",     "u_FogParams",
                                        "u_InvViewProj", "u_SkyTop",     "u_SkyHorizon",   "u_SkyBottom",
                                        "u_ScreenSize", "u_Texture"};
static_assert(sizeof(kEngineNames) / sizeof(kEngineNames[0]) == static_cast<size_t>(EngineUniform::Count));

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.c_str();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::Build(const std::string& preamble, const std::string& vertex,
                                            const std::string& fragment, const Shader& shader, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, preamble + vertex, error);
  if (!vs) return nullptr;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, preamble + fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return nullptr;
  }
  std::unique_ptr<GlProgram> p(new GlProgram());
  p->shader_ = &shader;
  p->id_ = glCreateProgram();
  glAttachShader(p->id_, vs);
  glAttachShader(p->id_, fs);
  glLinkProgram(p->id_);
  // GL defers deletion while a shader is attached, so both objects live on until the program
  // itself is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p->id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p->id_, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetProgramInfoLog(p->id_, len, nullptr, log.data());
    error = std::string("link: ") + log.c_str();
    // Returning destroys p, whose destructor deletes the program.
    return nullptr;
  }
  for (size_t i = 0; i < static_cast<size_t>(EngineUniform::Count); ++i) {
    // A name the linked program does not use gives -1, a location that glUniform calls silently
    // ignore.
    p->engine_[i] = glGetUniformLocation(p->id_, kEngineNames[i]);
  }

  // glUniform1i writes to the program in use, so it must be bound before sampler units are
  // assigned below. The values stay with the program after it is unbound.
  glUseProgram(p->id_);
  GLint count = 0;
  glGetProgramiv(p->id_, GL_ACTIVE_UNIFORMS, &count);
  int nextUnit = 0;
  for (GLint i = 0; i < count; ++i) {
    char name[128];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p->id_, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
    std::string n(name, static_cast<size_t>(len));
    // GL reports an array as "_Weights[0]"; cutting at the bracket gives "_Weights", so the id
    // matches the plain parameter name.
    if (const size_t bracket = n.find('['); bracket != std::string::npos) n.resize(bracket);
    if (type == GL_SAMPLER_2D && n == "u_Texture") {
      glUniform1i(p->engine_[static_cast<size_t>(EngineUniform::Texture)], nextUnit++);
      continue;
    }
    if (n.empty() || n[0] != '_') continue;
    GlMaterialUniform u;
    u.location = glGetUniformLocation(p->id_, n.c_str());
    u.type = type;
    u.size = size;
    u.propertyId = Shader::PropertyToID(n);
    if (const ShaderProperty* prop = shader.FindProperty(u.propertyId)) {
      u.property = *prop;
    } else {
      // A uniform the Shader does not declare is still kept, with its id and name and otherwise
      // default property values.
      u.property.id = u.propertyId;
      u.property.name = n;
    }
    if (type == GL_SAMPLER_2D) {
      // The counter is shared with u_Texture above, so no two samplers get the same unit.
      u.unit = nextUnit++;
      glUniform1i(u.location, u.unit);
    }
    p->material_.push_back(u);
  }
  glUseProgram(0);
  return p;
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

}  // namespace engine::detail
