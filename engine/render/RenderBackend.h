#pragma once
// [SECTION] RenderBackend: the part of the renderer that talks to a GPU (or to nothing).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

class DrawList2D;
class Window;

/// Executes frames prepared by the Renderer. Call order per frame: BeginFrame, DrawView per
/// camera, EndScene, DrawOverlay, then ReadPixels (optional) and Present.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// The GL backend for a window (whose context must stay current and outlive it); nullptr
  /// with error set when the driver cannot compile the shaders.
  static std::unique_ptr<RenderBackend> CreateGl(Window& window, std::string& error);
  /// The headless backend: draws nothing, keeps no GPU state.
  static std::unique_ptr<RenderBackend> CreateNull();

  virtual bool hasGpu() const = 0;
  virtual void BeginFrame(const FrameTarget& target) = 0;
  /// Draws one camera's view. dynamic holds the ranges its dynamic items point at.
  virtual void DrawView(const FrameView& view, const FrameLighting& lighting, const DynamicGeometry& dynamic) = 0;
  /// Finishes the 3D scene (resolve, upscale to the window).
  virtual void EndScene() = 0;
  virtual void DrawOverlay(const DrawList2D& list) = 0;
  /// The finished frame as RGBA8 rows, top row first; false with error when there is none.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) = 0;
  /// Shows the frame (swap).
  virtual void Present() = 0;
  /// MSAA samples and size of the 3D framebuffer in use (0 for the headless backend).
  virtual int sceneSamples() const = 0;
  virtual glm::ivec2 sceneSize() const = 0;
};

}  // namespace engine
