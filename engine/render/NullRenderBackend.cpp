/*
 * Answers each pixel read with failure, an empty buffer and zero size, and supplies the factory
 * for the headless backend.
 */
#include "engine/render/NullRenderBackend.h"

namespace engine {

bool NullRenderBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
  rgba.clear();
  width = height = 0;
  error = "no pixels in headless mode (no GL)";
  return false;
}

std::unique_ptr<RenderBackend> RenderBackend::CreateNull() { return std::make_unique<NullRenderBackend>(); }

}  // namespace engine
