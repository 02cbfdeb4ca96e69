/*
 * Renders frames through OpenGL, making GL copies of meshes, textures and shaders as they are
 * needed. A frame runs BeginFrame, DrawView for its cameras, EndScene, DrawOverlay, then
 * ReadPixels if wanted, and Present. BeginFrame settles the target size and the letterbox
 * rectangle picture_, which later steps reuse. GPU copies are keyed by the engine object's address
 * and checked by weak pointer and version, so an edit is uploaded at the next draw. Blend, cull
 * and depth-write state is cached, so changing it directly in GL leaves the cache wrong. The GL
 * context must be current throughout, including in the destructor.
 */
#include "engine/render/detail/GlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/render/detail/GlShaderSources.h"

namespace engine {

std::unique_ptr<RenderBackend> RenderBackend::CreateGl(Window& window, std::string& error) {
  return detail::GlRenderBackend::Create(window, error);
}

namespace detail {
namespace {

// Mesh vertex colours are linear (as glTF stores them); the renderer shades in display (sRGB)
// space, where material colours are written, so vertex colours are converted once at upload.
float LinearToSrgb(float c) {
  // Clamping first keeps a negative base out of pow, which would give NaN, and caps values
  // brighter than 1.
  c = std::clamp(c, 0.0f, 1.0f);
  // The sRGB curve is a short straight line near black and a power curve above it: 0.002 becomes
  // about 0.026 and 0.5 becomes about 0.735.
  return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}
// Alpha passes through unchanged because it is coverage, not a light intensity.
glm::vec4 LinearToDisplay(const glm::vec4& c) { return {LinearToSrgb(c.r), LinearToSrgb(c.g), LinearToSrgb(c.b), c.a}; }

// Frames between two CollectGarbage sweeps; a GPU copy may outlive its mesh or texture by up to
// this many frames.
constexpr uint64_t kGarbageEveryFrames = 120;
// Cap on the errors DrawOverlay logs. The counter is not reset per frame, so an error that repeats
// each frame goes quiet after eight lines.
constexpr int kMaxGlErrorsLogged = 8;

// Describes RenderVertex to the bound vertex array. glVertexAttribPointer captures the buffer
// bound to GL_ARRAY_BUFFER at that moment, so the caller must bind both the VAO and its vertex
// buffer first. Locations 0 to 3 are position, normal, uv and colour, and mesh vertex shaders have
// to agree with them.
void SetupMeshAttributes() {
  const auto stride = static_cast<GLsizei>(sizeof(RenderVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, color)));
}

// A sampler object bound to a unit overrides the texture's own filter and wrap settings. That lets
// one texture repeat on a mesh and clamp in the overlay without its parameters being rewritten
// between draws.
GLuint MakeSampler(GLint minFilter, GLint magFilter, GLint wrap) {
  GLuint s = 0;
  glGenSamplers(1, &s);
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilter);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magFilter);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  return s;
}

// The default case also takes a status of 0, which glCheckFramebufferStatus returns when the check
// itself raised an error.
const char* FramebufferStatusText(GLenum s) {
  switch (s) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "incomplete attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "missing attachment";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "unsupported";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "incomplete multisample";
    default: return "incomplete";
  }
}

}  // namespace

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(Window& window, std::string& error) {
  std::unique_ptr<GlRenderBackend> b(new GlRenderBackend(window));
  // On failure the half-built backend is destroyed here, and its destructor deletes the GL objects
  // made so far.
  if (!b->Init(error)) return nullptr;
  return b;
}

bool GlRenderBackend::Init(std::string& error) {
  // Every built-in program is compiled up front: a driver that cannot take them fails here,
  // at start-up, not in the middle of a level.
  for (const Shader* s : Shader::All()) {
    // ProgramFor has already logged the detailed reason; the caller's message names just the
    // shader and the GL version.
    if (!ProgramFor(*s)) {
      error = "shader " + s->name() + " does not compile on " + window_.glVersion();
      return false;
    }
  }
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Complete under the mipmapping sampler too.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

  // The mipmapping sampler needs textures with a full mip chain, so UploadMaterial asks TextureFor
  // for mipmaps whenever it picks this one. The other three read the base level alone and work
  // with textures that have no mipmaps.
  samplerRepeat_ = MakeSampler(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT);
  samplerNearestRepeat_ = MakeSampler(GL_NEAREST, GL_NEAREST, GL_REPEAT);
  samplerClamp_ = MakeSampler(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
  samplerNearestClamp_ = MakeSampler(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);

  // Holds no attributes. The sky and composite passes draw three vertices without any buffer, yet
  // a core profile still requires a vertex array to be bound.
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &dynamicVao_);
  glGenBuffers(1, &dynamicVbo_);
  glGenBuffers(1, &dynamicIbo_);
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  // The index buffer binding is stored in the bound vertex array, so the VAO must be bound before
  // this line. Later uploads rely on it: binding the VAO brings its index buffer back, while
  // GL_ARRAY_BUFFER has to be bound again by hand.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo_);
  SetupMeshAttributes();

  glGenVertexArrays(1, &overlayVao_);
  glGenBuffers(1, &overlayVbo_);
  glGenBuffers(1, &overlayIbo_);
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex2D));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  // Unbinding keeps a later index buffer binding from landing in the overlay's vertex array.
  glBindVertexArray(0);

  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
  canInvalidate_ = true;
#else
  // glInvalidateFramebuffer is core in OpenGL ES 3.0 and desktop GL 4.3. epoxy_gl_version returns
  // ten times the major version plus the minor, so 43 means 4.3; an older desktop context needs
  // the extension.
  canInvalidate_ = !epoxy_is_desktop_gl() || epoxy_gl_version() >= 43 ||
                   epoxy_has_gl_extension("GL_ARB_invalidate_subdata");
#endif
  // Engine rule: for a triangle (a, b, c), cross(b - a, c - a) points out of its front face;
  // seen through a left-handed camera that is clockwise on screen.
  glFrontFace(GL_CW);
  // With less-or-equal, a surface drawn again at exactly the same depth still passes, which plain
  // less would reject.
  glDepthFunc(GL_LEQUAL);
  // GL keeps an error flag set until it is read, so one check here covers the setup calls above.
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    error = "GL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

GlRenderBackend::~GlRenderBackend() {
  for (auto& [key, m] : meshes_) FreeMesh(m);
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
  // Destroying the programs here, in the destructor body, puts their GL cleanup alongside that of
  // the other objects, while the context is still needed.
  programs_.clear();
  FreeTarget();
  if (readFbo_) glDeleteFramebuffers(1, &readFbo_);
  if (readRb_) glDeleteRenderbuffers(1, &readRb_);
  const GLuint samplers[] = {samplerRepeat_, samplerNearestRepeat_, samplerClamp_, samplerNearestClamp_};
  glDeleteSamplers(4, samplers);
  const GLuint buffers[] = {dynamicVbo_, dynamicIbo_, overlayVbo_, overlayIbo_};
  glDeleteBuffers(4, buffers);
  const GLuint vaos[] = {emptyVao_, dynamicVao_, overlayVao_};
  glDeleteVertexArrays(3, vaos);
  glDeleteTextures(1, &white_);
}

// [SECTION] resources

GlProgram* GlRenderBackend::ProgramFor(const Shader& shader) {
  // Programs are cached by the shader's address with no version check, so a shader must stay at
  // its address and keep its source for as long as the backend lives.
  auto it = programs_.find(&shader);
  if (it != programs_.end()) return it->second.get();
  // A shader that failed once is remembered, so drawing with it again neither recompiles it nor
  // repeats the log line. Callers skip the draw when they get nullptr.
  if (failedPrograms_.count(&shader)) return nullptr;
  GlShaderSource src;
  std::string error;
  std::unique_ptr<GlProgram> p;
  if (!GetShaderSource(shader.name(), src)) {
    error = "no GLSL for this shader";
  } else {
    p = GlProgram::Build(window_.shaderPreamble(), src.vertex, src.fragment, shader, error);
  }
  if (!p) {
    Log::Error("renderer: shader " + shader.name() + ": " + error);
    failedPrograms_[&shader] = true;
    return nullptr;
  }
  GlProgram* raw = p.get();
  programs_[&shader] = std::move(p);
  return raw;
}

void GlRenderBackend::FreeMesh(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  // Zeroed names let MeshFor see that the entry has no buffers and create new ones if the mesh
  // becomes valid later.
  m.vao = m.vbo = m.ibo = 0;
}

// Returns the GPU copy of a mesh, uploading it when it is new or its version changed, or nullptr
// when its data is not drawable. The pointer refers to an entry of meshes_, so it must not be kept
// past a CollectGarbage. An upload leaves vertex array 0 bound.
const GlRenderBackend::GpuMesh* GlRenderBackend::MeshFor(const Mesh& mesh) {
  GpuMesh& g = meshes_[&mesh];
  // A different mesh at a freed mesh's address has another control block: upload it afresh.
  const std::shared_ptr<const Mesh> alive = g.owner.lock();
  // A mesh found broken is remembered for its version too, so Validate does not run again until
  // the mesh changes.
  if (alive.get() == &mesh && g.version == mesh.version()) return g.valid ? &g : nullptr;
  const bool firstTime = !alive || alive.get() != &mesh;
  // This needs the mesh to be owned by a shared_ptr. Otherwise the weak pointer stays empty, the
  // check above fails, and the mesh is uploaded on each call.
  g.owner = mesh.weak_from_this();
  g.version = mesh.version();
  g.ranges.clear();
  g.valid = false;

  const MeshData& d = mesh.data();
  const std::string problems = d.Validate();
  if (!problems.empty()) {
    // Logs on first sight, or when a mesh that had buffers turns bad. If it is edited and still
    // bad, vao is already 0 and nothing more is logged.
    if (firstTime || g.vao) Log::Error("renderer: mesh " + mesh.name() + " not drawn: " + problems);
    FreeMesh(g);
    return nullptr;
  }
  std::vector<RenderVertex> verts(d.positions.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    verts[i].position = d.positions[i];
    // Normals, uvs and colours may be shorter than positions; vertices past their end keep the
    // defaults of RenderVertex.
    if (i < d.normals.size()) verts[i].normal = d.normals[i];
    if (i < d.uvs.size()) verts[i].uv = d.uvs[i];
    if (i < d.colors.size()) verts[i].color = LinearToDisplay(d.colors[i]);
  }
  // Missing normals are computed on a copy, because the mesh is const here and its own data must
  // not gain normals as a side effect of being drawn.
  if (d.normals.empty() && !d.positions.empty()) {
    MeshData copy = d;
    copy.RecalculateNormals();
    for (size_t i = 0; i < verts.size(); ++i) verts[i].normal = copy.normals[i];
  }
  std::vector<uint32_t> indices;
  for (const auto& sub : d.submeshes) {
    // Drops a trailing partial triangle. Submeshes of 7 and 6 indices give the ranges (0, 6) and
    // (6, 6) as first index and count, packed into one index buffer.
    const auto count = static_cast<uint32_t>(sub.size() / 3 * 3);
    g.ranges.emplace_back(static_cast<uint32_t>(indices.size()), count);
    indices.insert(indices.end(), sub.begin(), sub.begin() + count);
  }
  // A changed mesh keeps its GL names and just gets new buffer contents.
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(RenderVertex)), verts.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  SetupMeshAttributes();
  glBindVertexArray(0);
  g.valid = true;
  return &g;
}

// Returns the GL name for a texture, or the white pixel for a null or malformed one, so callers
// can bind the result without a check. An upload or mipmap build binds the texture on whichever
// unit is active, so callers select their unit before calling.
GLuint GlRenderBackend::TextureFor(const std::shared_ptr<Texture>& texture, bool mipmaps) {
  if (!texture) return white_;
  GpuTexture& g = textures_[texture.get()];
  const std::shared_ptr<const Texture> alive = g.owner.lock();
  const bool same = alive.get() == texture.get();
  // A copy that already has mipmaps also serves callers that want none. One first uploaded for the
  // overlay falls through when a material asks for mipmaps, and just the chain is built below,
  // without sending the pixels again.
  if (same && g.version == texture->version() && (g.mipmaps || !mipmaps)) return g.id ? g.id : white_;
  // Four bytes per RGBA pixel, so 64x32 needs 8192 bytes. Clamping negative sizes to 0 avoids a
  // huge value when converting to size_t.
  const size_t want = static_cast<size_t>(std::max(texture->width(), 0)) * static_cast<size_t>(std::max(texture->height(), 0)) * 4;
  if (!same || g.version != texture->version()) {
    g.owner = texture;
    // Recording the version before the size check means a malformed texture is logged once per
    // version, not on each draw.
    g.version = texture->version();
    // New base pixels make the old mip levels stale, so they have to be built again.
    g.mipmaps = false;
    if (texture->width() <= 0 || texture->height() <= 0 || texture->pixels().size() != want) {
      Log::Error("renderer: texture " + texture->name() + " has " + std::to_string(texture->pixels().size()) +
                 " bytes for " + std::to_string(texture->width()) + "x" + std::to_string(texture->height()) +
                 ", drawn white");
      if (g.id) glDeleteTextures(1, &g.id);
      g.id = 0;
      return white_;
    }
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Rows are read tightly packed from the pixel array.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
  }
  if (mipmaps && !g.mipmaps && g.id) {
    glBindTexture(GL_TEXTURE_2D, g.id);
    glGenerateMipmap(GL_TEXTURE_2D);
    g.mipmaps = true;
  }
  return g.id ? g.id : white_;
}

// Frees GPU copies whose engine object is gone, since dropping a map entry does not delete its GL
// names. BeginFrame calls it before any drawing, so no pointer from MeshFor is in use at that
// moment.
void GlRenderBackend::CollectGarbage() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      FreeMesh(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// [SECTION] frame target

void GlRenderBackend::FreeTarget() {
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  if (sceneColorTex_) glDeleteTextures(1, &sceneColorTex_);
  if (resolveTex_) glDeleteTextures(1, &resolveTex_);
  // Zeroing the names makes a second call harmless and keeps EnsureTarget and the destructor from
  // deleting a name that GL may have handed out again.
  sceneFbo_ = resolveFbo_ = sceneColor_ = sceneDepth_ = sceneColorTex_ = resolveTex_ = 0;
}

// Works out the scene size, sample count and letterbox for this frame and rebuilds the
// framebuffers when those settings change. With direct_ set there are no framebuffers and the
// scene goes straight to the window.
void GlRenderBackend::EnsureTarget(const FrameTarget& t) {
  const float scale = std::clamp(t.resolutionScale, 0.25f, 1.0f);
  // For example, 1280x720 at scale 0.5 gives 640x360. The lower bound of 1 keeps a minimised
  // window from asking for an empty framebuffer.
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(t.width) * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(t.height) * scale)));
  const int samples = std::min(std::max(t.samples, 0), static_cast<int>(maxSamples_));
  // The letterbox is in surface pixels; the drawable may have another size (a window not yet resized).
  const Letterbox& box = t.letterbox;
  // With a surface 1280 wide and a drawable 2560 wide, bx is 2 and a box starting at x 160 starts
  // at pixel 320. picture_ is computed before the early return because it can move while the
  // target size stays the same.
  const double bx = double(window_.drawableWidth()) / std::max(box.surfaceWidth, 1);
  const double by = double(window_.drawableHeight()) / std::max(box.surfaceHeight, 1);
  auto px = [](double v) { return static_cast<int>(std::lround(v)); };
  picture_ = {px(box.x * bx), px(box.y * by), px(box.width * bx), px(box.height * by)};
  const bool whole = picture_ == glm::ivec4(0, 0, window_.drawableWidth(), window_.drawableHeight());
  // Direct drawing needs the picture to fill the window at full resolution with no multisampling
  // requested; otherwise a separate target and the composite pass are needed.
  const bool direct = whole && w == window_.drawableWidth() && h == window_.drawableHeight() && samples == 0;
  if (targetMade_ && w == sceneW_ && h == sceneH_ && samples == sceneSamples_ && direct == direct_) return;
  FreeTarget();
  targetMade_ = true;
  sceneW_ = w;
  sceneH_ = h;
  sceneSamples_ = samples;
  direct_ = direct;
  if (direct) return;

  auto makeColorTexture = [&](GLuint& tex) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minification filter expects mipmaps, which this texture lacks, so a filter
    // without them is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  };
  glGenFramebuffers(1, &sceneFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  // Depth shares its storage with the stencil that DrawList uses to confine shadows to the ground.
  // It stays a renderbuffer because no pass samples it.
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  // Attachments must agree on their sample count, so colour and depth are both multisampled or
  // both plain. The plain colour goes into a texture because the composite pass can sample it
  // directly.
  if (samples > 0) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glGenRenderbuffers(1, &sceneColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    makeColorTexture(sceneColorTex_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColorTex_, 0);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // A multisampled renderbuffer cannot be sampled as a texture, so EndScene resolves it into this
  // second framebuffer, which needs colour alone.
  if (status == GL_FRAMEBUFFER_COMPLETE && samples > 0) {
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    makeColorTexture(resolveTex_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex_, 0);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error(std::string("renderer: scene framebuffer ") + std::to_string(w) + "x" + std::to_string(h) + " with " +
               std::to_string(samples) + " samples is " + FramebufferStatusText(status) +
               "; drawing straight to the window");
    FreeTarget();
    direct_ = true;
    // In direct mode DrawView adds the picture's offset, so the scene size has to be the picture's
    // size for view rectangles to scale into window pixels.
    sceneW_ = picture_.z;
    sceneH_ = picture_.w;
    sceneSamples_ = 0;
  }
}

void GlRenderBackend::BindSceneTarget() { glBindFramebuffer(GL_FRAMEBUFFER, direct_ ? 0 : sceneFbo_); }

void GlRenderBackend::BeginFrame(const FrameTarget& target) {
  target_ = target;
  if (++frame_ % kGarbageEveryFrames == 0) CollectGarbage();
  EnsureTarget(target);
  BindSceneTarget();
  glViewport(0, 0, sceneW_, sceneH_);
  // glClear ignores the viewport but obeys the scissor box and the write masks. A scissor or mask
  // left from the last frame would leave parts of the target uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // glDepthMask was called directly above, so the cache is set by hand to match; SetDepthWrite
  // could have skipped the call.
  depthWrite_ = true;
  glStencilMask(0xFF);
  glClearColor(target.clearColor.r, target.clearColor.g, target.clearColor.b, 1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// [SECTION] state

void GlRenderBackend::SetBlend(BlendMode mode) {
  if (mode == blend_) return;
  blend_ = mode;
  switch (mode) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5 over 1
      // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // Adds colour weighted by source alpha and leaves the target's alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

void GlRenderBackend::SetDepthWrite(bool on) {
  if (on == depthWrite_) return;
  depthWrite_ = on;
  glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GlRenderBackend::SetCull(CullMode mode) {
  if (mode == cull_) return;
  cull_ = mode;
  if (mode == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  }
}

// Sends camera, light, fog and sky values once per program and view. The program must already be
// in use, as glUniform writes to the current one. Uniforms the program does not have report
// location -1 and are skipped.
void GlRenderBackend::UploadViewUniforms(GlProgram& p) {
  if (p.viewSerial == viewSerial_) return;
  p.viewSerial = viewSerial_;
  // Forgetting the material makes its values go up again in each view, so a material pointer kept
  // from an earlier view is not compared with one that may now have the same address.
  p.lastMaterial = nullptr;
  const FrameLighting& l = *lighting_;
  const Environment& e = l.environment;
  auto rgb = [](const Color& c) { return glm::vec3(c.r, c.g, c.b); };
  auto set3 = [&](EngineUniform u, const glm::vec3& v) {
    if (GLint loc = p.location(u); loc >= 0) glUniform3fv(loc, 1, glm::value_ptr(v));
  };
  if (GLint loc = p.location(EngineUniform::ViewProj); loc >= 0) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(viewProj_));
  }
  set3(EngineUniform::CameraPos, view_->cameraPosition);
  set3(EngineUniform::LightDir, l.lightDirection);
  set3(EngineUniform::LightColor, l.lightColor);
  set3(EngineUniform::AmbientSky, rgb(e.ambientSkyColor) * e.ambientIntensity);
  set3(EngineUniform::AmbientGround, rgb(e.ambientGroundColor) * e.ambientIntensity);
  if (GLint loc = p.location(EngineUniform::Rim); loc >= 0) {
    // The floor of 0.01 keeps the exponent in w positive even if the environment has zero or a
    // negative power.
    const glm::vec4 rim(rgb(e.rimColor) * e.rimIntensity, std::max(e.rimPower, 0.01f));
    glUniform4fv(loc, 1, glm::value_ptr(rim));
  }
  if (GLint loc = p.location(EngineUniform::Features); loc >= 0) {
    glUniform2f(loc, l.rim ? 1.0f : 0.0f, l.specular ? 1.0f : 0.0f);
  }
  set3(EngineUniform::FogColor, rgb(e.fogColor));
  set3(EngineUniform::FogParams, glm::vec3(e.fogStartDistance, e.fogEndDistance, l.fog ? 1.0f : 0.0f));
  set3(EngineUniform::SkyTop, rgb(e.skyTopColor));
  set3(EngineUniform::SkyHorizon, rgb(e.skyHorizonColor));
  set3(EngineUniform::SkyBottom, rgb(e.skyBottomColor));
}

// Sends a material's values to the program in use, falling back to the shader's declared default
// when a value is missing or of the wrong kind. Call it after UploadViewUniforms, which clears
// lastMaterial at the start of a view.
void GlRenderBackend::UploadMaterial(GlProgram& p, const Material& m) {
  const bool unchanged = p.lastMaterial == &m && p.lastMaterialVersion == m.version();
  p.lastMaterial = &m;
  p.lastMaterialVersion = m.version();
  float floats[64];
  glm::vec4 vectors[64];
  for (const GlMaterialUniform& u : p.materialUniforms()) {
    const MaterialValue* v = m.FindValue(u.propertyId);
    // Textures are bound even for an unchanged material: units are shared between programs, so
    // another draw may have replaced the binding, and the texture can change without the
    // material's version moving.
    if (u.type == GL_SAMPLER_2D) {
      const bool filtered = !v || !v->texture || v->texture->filtered();
      // The unit is selected first because TextureFor may bind and upload on the active one.
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
      glBindTexture(GL_TEXTURE_2D, TextureFor(v && v->kind == ShaderPropertyKind::Texture ? v->texture : nullptr,
                                              filtered));
      glBindSampler(static_cast<GLuint>(u.unit), filtered ? samplerRepeat_ : samplerNearestRepeat_);
      continue;
    }
    if (unchanged) continue;
    const glm::vec4 def = u.property.defaultValue;
    // Arrays are sent up to 64 elements, the size of the local buffers; a uniform of 100 gets its
    // first 64.
    const int n = std::min(u.size, 64);
    switch (u.type) {
      case GL_FLOAT:
        if (u.size == 1) {
          glUniform1f(u.location, v && v->kind == ShaderPropertyKind::Float ? v->number : def.x);
        } else {
          // Filling with the default first covers short arrays: 3 material values for a uniform of
          // 8 leave the last 5 at the default.
          std::fill(floats, floats + n, def.x);
          if (v && v->kind == ShaderPropertyKind::FloatArray) {
            std::copy_n(v->floats.begin(), std::min<size_t>(v->floats.size(), static_cast<size_t>(n)), floats);
          }
          glUniform1fv(u.location, n, floats);
        }
        break;
      case GL_FLOAT_VEC4:
        if (u.size == 1) {
          const bool vec = v && (v->kind == ShaderPropertyKind::Vector || v->kind == ShaderPropertyKind::Color);
          glUniform4fv(u.location, 1, glm::value_ptr(vec ? v->vector : def));
        } else {
          std::fill(vectors, vectors + n, def);
          if (v && v->kind == ShaderPropertyKind::VectorArray) {
            std::copy_n(v->vectors.begin(), std::min<size_t>(v->vectors.size(), static_cast<size_t>(n)), vectors);
          }
          glUniform4fv(u.location, n, glm::value_ptr(vectors[0]));
        }
        break;
      default:
        break;
    }
  }
}

// [SECTION] drawing

void GlRenderBackend::DrawSky() {
  GlProgram* p = ProgramFor(*Shader::FindBuiltin("sky"));
  if (!p) return;
  glUseProgram(p->id());
  UploadViewUniforms(*p);
  glm::mat4 rotOnly = view_->view;
  // Clearing the translation column leaves the camera's rotation alone, so the sky does not shift
  // as the camera moves.
  rotOnly[3] = glm::vec4(0, 0, 0, 1);
  const glm::mat4 inv = glm::inverse(view_->projection * rotOnly);
  glUniformMatrix4fv(p->location(EngineUniform::InvViewProj), 1, GL_FALSE, glm::value_ptr(inv));
  // Turning the depth test off also stops depth writes, so the sky covers the whole view and
  // leaves no depth behind.
  glDisable(GL_DEPTH_TEST);
  SetBlend(BlendMode::Opaque);
  SetCull(CullMode::Off);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glEnable(GL_DEPTH_TEST);
}

// Draws the items in the order given, so sorting is up to the caller. Items whose program or mesh
// is unusable, or whose submesh index is out of range, are skipped.
void GlRenderBackend::DrawList(const std::vector<DrawItem>& items, bool shadows) {
  GLuint boundVao = 0;
  const GlProgram* bound = nullptr;
  for (const DrawItem& item : items) {
    const Shader& shader = item.material->shader();
    GlProgram* p = ProgramFor(shader);
    if (!p) continue;
    // An item without a mesh reads the shared dynamic buffers that DrawView fills first, starting
    // at its own firstIndex; a mesh item takes its start from the submesh range instead.
    GLuint vao = dynamicVao_;
    // glDrawElements takes the start as a byte offset, so index 6 becomes 24.
    uintptr_t offset = static_cast<uintptr_t>(item.firstIndex) * sizeof(uint32_t);
    if (item.mesh) {
      const GpuMesh* g = MeshFor(*item.mesh);
      if (!g || item.submesh < 0 || static_cast<size_t>(item.submesh) >= g->ranges.size()) continue;
      vao = g->vao;
      offset = static_cast<uintptr_t>(g->ranges[static_cast<size_t>(item.submesh)].first) * sizeof(uint32_t);
    }
    if (p != bound) {
      glUseProgram(p->id());
      bound = p;
      UploadViewUniforms(*p);
    }
    UploadMaterial(*p, *item.material);
    if (GLint loc = p->location(EngineUniform::Model); loc >= 0) {
      glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(item.model));
    }
    if (GLint loc = p->location(EngineUniform::NormalMatrix); loc >= 0) {
      // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2, 1,
      // 1) multiplies them by (0.5, 1, 1).
      const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(item.model)));
      glUniformMatrix3fv(loc, 1, GL_FALSE, glm::value_ptr(nm));
    }
    SetBlend(shader.blend());
    SetDepthWrite(shader.depthWrite());
    SetCull(shader.cull());
    if (shadows) {
      if (view_->hasGround) {
        glEnable(GL_STENCIL_TEST);
        // Shadows pass where the ground left a 1 in the stencil, so a blob does not hang over the
        // ground's edge. Mask 0 leaves the marks intact for the shadows that follow.
        glStencilFunc(GL_EQUAL, 1, 0xFF);
        glStencilMask(0);
      } else {
        glDisable(GL_STENCIL_TEST);
      }
    } else if (shader.isGround()) {
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_ALWAYS, 1, 0xFF);
      // Writes 1 just where the ground passes the depth test; parts hidden behind something
      // already drawn keep their old value.
      glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
      glStencilMask(0xFF);
    } else {
      glDisable(GL_STENCIL_TEST);
    }
    if (vao != boundVao) {
      glBindVertexArray(vao);
      boundVao = vao;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(offset));
  }
  glDisable(GL_STENCIL_TEST);
  // A mask left at 0 by the shadow pass would make later stencil clears do nothing.
  glStencilMask(0xFF);
}

// Draws one camera's picture. view_ and lighting_ point at the caller's objects for the helpers
// called from here, so they must not be used after this call returns.
void GlRenderBackend::DrawView(const FrameView& view, const FrameLighting& lighting, const DynamicGeometry& dynamic) {
  view_ = &view;
  lighting_ = &lighting;
  viewProj_ = view.projection * view.view;
  // The new serial makes each program take its view uniforms again on its first use in this view.
  ++viewSerial_;
  BindSceneTarget();
  // With a target 1280 wide and a scene 640 wide, sx is 0.5, so a view at x 320 and 640 wide lands
  // at 160 and is 320 wide.
  const float sx = static_cast<float>(sceneW_) / static_cast<float>(std::max(target_.width, 1));
  const float sy = static_cast<float>(sceneH_) / static_cast<float>(std::max(target_.height, 1));
  // Straight to the window the picture sits at its letterbox place; a framebuffer is the picture.
  const auto x = static_cast<GLint>(std::lround(view.pixelRect.x * sx)) + (direct_ ? picture_.x : 0);
  const auto y = static_cast<GLint>(std::lround(view.pixelRect.y * sy)) + (direct_ ? picture_.y : 0);
  const auto w = static_cast<GLsizei>(std::max(1L, std::lround(view.pixelRect.z * sx)));
  const auto h = static_cast<GLsizei>(std::max(1L, std::lround(view.pixelRect.w * sy)));
  glViewport(x, y, w, h);
  // The scissor limits the clears to this view's rectangle, so cameras sharing the target do not
  // wipe each other.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  // The previous view's transparent items may have left depth writes off, and glClear would then
  // skip the depth buffer.
  SetDepthWrite(true);
  glStencilMask(0xFF);
  switch (view.clearFlags) {
    case CameraClearFlags::Sky:
      DrawSky();
      // The sky has already painted the colour, so what remains is to drop the depth and stencil
      // left by an earlier view.
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(view.backgroundColor.r, view.backgroundColor.g, view.backgroundColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      // Keeps the colour, so this view is layered over what earlier cameras drew.
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);

  if (!dynamic.indices.empty()) {
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamic.vertices.size() * sizeof(RenderVertex)),
                 dynamic.vertices.data(), GL_STREAM_DRAW);
    // Binding dynamicVao_ also brought back its index buffer, so no separate bind is needed.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamic.indices.size() * sizeof(uint32_t)),
                 dynamic.indices.data(), GL_STREAM_DRAW);
  }
  // Opaque items go first because the ground among them marks the stencil the shadows test.
  // Transparent items come last so that they blend over the shaded ground.
  DrawList(view.opaque, false);
  // Blob shadows sit on the ground: a small depth bias keeps them from fighting it.
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative values pull the shadows slightly towards the camera in depth. The offset is switched
  // off again before the transparent items.
  glPolygonOffset(-1.0f, -4.0f);
  DrawList(view.shadows, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  DrawList(view.transparent, false);
  glBindVertexArray(0);
}

// Finishes the 3D scene by resolving samples if there are any and drawing the result into the
// letterbox in the window. It also resets the state left by the last view, even when drawing
// direct.
void GlRenderBackend::EndScene() {
  SetDepthWrite(true);
  glDisable(GL_DEPTH_TEST);
  SetBlend(BlendMode::Opaque);
  SetCull(CullMode::Off);
  if (direct_) return;
  if (sceneSamples_ > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // A multisample resolve needs source and destination of equal size, so scaling to the window
    // is left to the composite pass.
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sceneW_, sceneH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // This comes after the resolve and names depth and stencil alone, since the colour may still be
  // sampled below.
  if (canInvalidate_) {
    // Tiled mobile GPUs then skip writing depth back to memory.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    const GLenum attachments[] = {GL_DEPTH_STENCIL_ATTACHMENT};
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, attachments);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window_.drawableWidth(), window_.drawableHeight());
  if (picture_ != glm::ivec4(0, 0, window_.drawableWidth(), window_.drawableHeight())) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);  // plain bars beside the picture
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(picture_.x, picture_.y, picture_.z, picture_.w);
  }
  GlProgram* p = ProgramFor(*Shader::FindBuiltin("composite"));
  if (!p) return;
  glUseProgram(p->id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneSamples_ > 0 ? resolveTex_ : sceneColorTex_);
  // Replaces the sampler a material may have left on unit 0. Linear filtering smooths a scaled
  // scene and clamping keeps the opposite edge from bleeding in.
  glBindSampler(0, samplerClamp_);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

// Draws the 2D list over the picture in target units, so its layout does not depend on the 3D
// resolution scale. It binds the window itself because EndScene returns early in direct mode.
void GlRenderBackend::DrawOverlay(const DrawList2D& list) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const int dw = picture_.z, dh = picture_.w;
  glViewport(picture_.x, picture_.y, dw, dh);
  if (!list.commands().empty() && !list.indices().empty()) {
    GlProgram* p = ProgramFor(*Shader::FindBuiltin("overlay"));
    if (p) {
      glUseProgram(p->id());
      glUniform2f(p->location(EngineUniform::ScreenSize), static_cast<float>(std::max(target_.width, 1)),
                  static_cast<float>(std::max(target_.height, 1)));
      glDisable(GL_DEPTH_TEST);
      SetCull(CullMode::Off);
      SetBlend(BlendMode::Alpha);
      glBindVertexArray(overlayVao_);
      glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(Vertex2D)),
                   list.vertices().data(), GL_STREAM_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(uint32_t)),
                   list.indices().data(), GL_STREAM_DRAW);
      const float sx = static_cast<float>(dw) / static_cast<float>(std::max(target_.width, 1));
      const float sy = static_cast<float>(dh) / static_cast<float>(std::max(target_.height, 1));
      glActiveTexture(GL_TEXTURE0);
      for (const DrawCommand2D& c : list.commands()) {
        if (c.indexCount == 0) continue;
        // A command that reaches past the index list ends the loop; the commands before it have
        // been drawn.
        if (static_cast<size_t>(c.firstIndex) + c.indexCount > list.indices().size()) break;
        // A negative clip width or height means no clipping. Otherwise the rectangle is scaled
        // from target units and moved into the picture: with sx 2, x 10 and width 100 become 20
        // and 200 pixels from the picture's left edge.
        if (c.clip.z >= 0 && c.clip.w >= 0) {
          glEnable(GL_SCISSOR_TEST);
          glScissor(picture_.x + static_cast<GLint>(std::floor(c.clip.x * sx)),
                    picture_.y + static_cast<GLint>(std::floor(c.clip.y * sy)),
                    static_cast<GLsizei>(std::ceil(c.clip.z * sx)), static_cast<GLsizei>(std::ceil(c.clip.w * sy)));
        } else {
          glDisable(GL_SCISSOR_TEST);
        }
        const bool filtered = !c.texture || c.texture->filtered();
        // The overlay asks for no mipmaps, which suits the clamp samplers since they read the base
        // level alone.
        glBindTexture(GL_TEXTURE_2D, TextureFor(c.texture, false));
        glBindSampler(0, filtered ? samplerClamp_ : samplerNearestClamp_);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
      }
      glDisable(GL_SCISSOR_TEST);
      glBindVertexArray(0);
      SetBlend(BlendMode::Opaque);
    }
  }
  // Runs even for an empty list, so errors raised earlier in the frame are picked up here.
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR && glErrorsLogged_ < kMaxGlErrorsLogged) {
    ++glErrorsLogged_;
    Log::Error("renderer: GL error " + std::to_string(err) + " in frame " + std::to_string(frame_));
  }
}

// Copies the window's picture into tightly packed RGBA rows, top row first. Call it before
// Present, as the back buffer's content is generally undefined after a swap. On failure rgba is
// left untouched, though width and height are already set.
bool GlRenderBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
  width = window_.drawableWidth();
  height = window_.drawableHeight();
  if (width <= 0 || height <= 0) {
    error = "the window has no drawable area";
    return false;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (window_.framebufferSamples() > 0) {
    // ES cannot read a multisampled framebuffer: resolve into a plain one first.
    if (!readFbo_ || readW_ != width || readH_ != height) {
      if (!readFbo_) glGenFramebuffers(1, &readFbo_);
      if (!readRb_) glGenRenderbuffers(1, &readRb_);
      glBindRenderbuffer(GL_RENDERBUFFER, readRb_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, readFbo_);
      glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, readRb_);
      readW_ = width;
      readH_ = height;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, readFbo_);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
  }
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    error = "glReadPixels failed with GL error " + std::to_string(err);
    return false;
  }
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(bottomUp.size());
  for (int y = 0; y < height; ++y) {
    // GL returns the bottom row first, so the rows are reversed: with height 3, output row 0 comes
    // from row 2.
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row), row,
                rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
  }
  // The window's alpha is whatever blending left; a picture is opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

void GlRenderBackend::Present() { window_.Swap(); }

// In direct mode the window's own sample count applies, since no scene framebuffer exists.
int GlRenderBackend::sceneSamples() const { return direct_ ? window_.framebufferSamples() : sceneSamples_; }

}  // namespace detail
}  // namespace engine
