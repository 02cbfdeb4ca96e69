#pragma once
// [SECTION] NullRenderBackend: the headless backend (--headless, tests): no window, no GL.

#include "engine/render/RenderBackend.h"

namespace engine {

/// Accepts every frame and draws nothing; the renderer's collection, culling, geometry and
/// statistics run exactly as with a GPU.
class NullRenderBackend : public RenderBackend {
 public:
  bool hasGpu() const override { return false; }
  void BeginFrame(const FrameTarget& target) override { target_ = target; }
  void DrawView(const FrameView&, const FrameLighting&, const DynamicGeometry&) override {}
  void EndScene() override {}
  void DrawOverlay(const DrawList2D&) override {}
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) override;
  void Present() override {}
  int sceneSamples() const override { return 0; }
  glm::ivec2 sceneSize() const override { return {target_.width, target_.height}; }

 private:
  FrameTarget target_;
};

}  // namespace engine
