#pragma once
// [SECTION] Renderer: the engine service that draws the scene in the render stage.
//
// Per frame: the 2D overlay is emptied when the frame starts (input stage); in OnRender every
// enabled camera (by depth) draws sky or clear colour, opaque MeshRenderers (culled to its view),
// blob shadows, then transparent materials, trails, lines and particles back to front; then the
// DrawList2D overlay over everything, queued screenshots, and the swap.
// With the null backend (headless) the same collection, culling, geometry and statistics run.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Camera;
class Material;
class Shader;

/// Add one to the engine: Engine::Get().AddSystem<Renderer>(RenderBackend::CreateGl(window, err))
/// or AddSystem<Renderer>(RenderBackend::CreateNull()) for --headless.
class Renderer : public System {
 public:
  /// Draws with backend; a null backend is replaced by the headless one (with an error line).
  explicit Renderer(std::unique_ptr<RenderBackend> backend);
  ~Renderer() override;

  /// The engine's renderer, or nullptr when there is no engine or no renderer.
  static Renderer* Get();

  void OnInput() override;
  void OnRender() override;

  /// Screen-space triangles drawn over the 3D scene this frame (filled by the UI and overlays
  /// after the frame starts, drawn in OnRender, kept until the next frame starts).
  DrawList2D& overlay() { return overlay_; }
  /// Counters of the last rendered frame.
  const RenderStats& stats() const { return stats_; }
  /// The backend in use (GL or headless).
  RenderBackend& backend() { return *backend_; }
  /// False for the headless backend.
  bool hasGpu() const { return backend_->hasGpu(); }

  /// Writes a PNG of the next rendered frame (UI included); done(ok, error) runs then, and the
  /// outcome is logged. In headless mode it fails at that frame with an error line.
  void RequestScreenshot(std::string path, std::function<void(bool, const std::string&)> done = {});
  /// Renders the current state now, without presenting, and returns its pixels (RGBA8, top row
  /// first). False with error in headless mode.
  bool CaptureFrame(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error);
  /// CaptureFrame written to a PNG file.
  bool SaveScreenshot(const std::string& path, std::string& error);

  /// The material drawn where a trail, line or particle system has none, per built-in shader.
  std::shared_ptr<Material> DefaultMaterial(const std::string& shaderName);

  bool autoPresent = true;  // swap the window after each OnRender

 private:
  void RenderScene();
  void BuildView(Camera& camera, FrameView& view, ViewInfo& info);
  void FinishScreenshots();

  std::unique_ptr<RenderBackend> backend_;
  DrawList2D overlay_;
  RenderStats stats_;
  DynamicGeometry dynamic_;
  FrameView view_;
  std::vector<std::pair<std::string, std::shared_ptr<Material>>> defaults_;
  std::shared_ptr<Material> shadowMaterial_;
  struct ScreenshotRequest {
    std::string path;
    std::function<void(bool, const std::string&)> done;
  };
  std::vector<ScreenshotRequest> screenshots_;
};

}  // namespace engine
