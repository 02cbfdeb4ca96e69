/*
 * Declares a RenderBackend that draws with GL into one Window. Instances come from Create, since
 * the constructor is private. GPU copies of meshes and textures sit in maps keyed by the address
 * of the engine object, and those keys do not keep the object alive. Buffers, textures and
 * framebuffers are held as plain integer names, so explicit calls must delete them; destroying the
 * members does not.
 */
#pragma once
// The OpenGL ES 3.0 / GL 3.3 core backend.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/detail/Gl.h"
#include "engine/render/detail/GlProgram.h"

namespace engine {
class Mesh;
class Texture;
class Material;
class Shader;
class Window;
}  // namespace engine

namespace engine::detail {

/// Draws into the window's context. The 3D scene goes to an own framebuffer when it is scaled
/// or multisampled (so quality changes never recreate the context), else straight to the window.
class GlRenderBackend : public RenderBackend {
 public:
  static std::unique_ptr<GlRenderBackend> Create(Window& window, std::string& error);
  ~GlRenderBackend() override;

  bool hasGpu() const override { return true; }
  void BeginFrame(const FrameTarget& target) override;
  void DrawView(const FrameView& view, const FrameLighting& lighting, const DynamicGeometry& dynamic) override;
  void EndScene() override;
  void DrawOverlay(const DrawList2D& list) override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) override;
  void Present() override;
  int sceneSamples() const override;
  // Reads the stored members, so it gives {0, 0} until a scene size has been set.
  glm::ivec2 sceneSize() const override { return {sceneW_, sceneH_}; }

 private:
  // The map key is a bare address that a later Mesh may reuse, so owner is what can tell that the
  // original is gone. Erasing an entry deletes no GL object; release the names first.
  struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // first index, count per submesh
    bool valid = false;
  };
  struct GpuTexture {
    std::weak_ptr<const Texture> owner;
    uint64_t version = 0;
    GLuint id = 0;
    bool mipmaps = false;
  };

  // Only stores the reference, so the window must outlive the backend. Every GL name is still 0
  // when it returns.
  explicit GlRenderBackend(Window& window) : window_(window) {}
  bool Init(std::string& error);
  GlProgram* ProgramFor(const Shader& shader);
  const GpuMesh* MeshFor(const Mesh& mesh);
  GLuint TextureFor(const std::shared_ptr<Texture>& texture, bool mipmaps);
  void FreeMesh(GpuMesh& m);
  void CollectGarbage();
  void EnsureTarget(const FrameTarget& target);
  void FreeTarget();
  void BindSceneTarget();
  void SetBlend(BlendMode mode);
  void SetDepthWrite(bool on);
  void SetCull(CullMode mode);
  void UploadViewUniforms(GlProgram& p);
  void UploadMaterial(GlProgram& p, const Material& m);
  void DrawList(const std::vector<DrawItem>& items, bool shadows);
  void DrawSky();

  Window& window_;
  std::unordered_map<const Shader*, std::unique_ptr<GlProgram>> programs_;
  std::unordered_map<const Shader*, bool> failedPrograms_;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  // In these members 0 means no object yet, and glDelete calls ignore it. Binding framebuffer 0 is
  // different: it selects the default framebuffer.
  GLuint white_ = 0;
  GLuint emptyVao_ = 0;
  GLuint dynamicVao_ = 0, dynamicVbo_ = 0, dynamicIbo_ = 0;
  GLuint overlayVao_ = 0, overlayVbo_ = 0, overlayIbo_ = 0;
  GLuint samplerRepeat_ = 0, samplerNearestRepeat_ = 0, samplerClamp_ = 0, samplerNearestClamp_ = 0;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneColorTex_ = 0, sceneDepth_ = 0;
  GLuint resolveFbo_ = 0, resolveTex_ = 0;
  GLuint readFbo_ = 0, readRb_ = 0;
  int readW_ = 0, readH_ = 0;
  int sceneW_ = 0, sceneH_ = 0, sceneSamples_ = 0;
  bool direct_ = true;
  glm::ivec4 picture_{0};    // the picture's x, y, width, height in the drawable, pixels
  bool targetMade_ = false;
  bool canInvalidate_ = false;
  GLint maxSamples_ = 0;
  FrameTarget target_;
  // Per-view state.
  const FrameView* view_ = nullptr;
  // Borrowed like view_: neither pointer extends the life of the caller's object, so do not read
  // them once it is gone.
  const FrameLighting* lighting_ = nullptr;
  glm::mat4 viewProj_{1.0f};
  uint64_t viewSerial_ = 0;
  uint64_t frame_ = 0;
  int glErrorsLogged_ = 0;
  BlendMode blend_ = BlendMode::Opaque;
  bool depthWrite_ = true;
  CullMode cull_ = CullMode::Off;
};

}  // namespace engine::detail
