#pragma once
// [SECTION] IconStudio: an offscreen window, the engine and its renderer set up as a photo booth.
// One skin template at a time is instantiated at the origin, turned, lit by a key light from the
// upper left with the renderer's rim, framed by a narrow perspective camera and captured.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "tools/skinicons/IconConfig.h"
#include "tools/skinicons/IconImage.h"

namespace engine {
class Camera;
class SceneObject;
class Window;
}  // namespace engine

namespace skinicons {

/// Renders one skin template at a time; owns the window and the engine (one studio per process).
class IconStudio {
 public:
  /// Opens the window (iconSize x supersample pixels square, SDL's offscreen driver when there
  /// is no display), the engine over assetsDir and the renderer; nullptr with error set.
  static std::unique_ptr<IconStudio> Open(const std::string& assetsDir, const IconConfig& config, std::string& error);
  ~IconStudio();
  IconStudio(const IconStudio&) = delete;
  IconStudio& operator=(const IconStudio&) = delete;

  /// Size of the skin template at templatePath as the camera sees it in pose: the longer side
  /// of its outline (shadow included) on the image plane, in world units.
  bool Measure(const std::string& templatePath, const SkinPose& pose, float& extent, std::string& error);
  /// Renders the template in pose, its outline's longer side spanning pixels icon pixels,
  /// centred in an iconSize x iconSize transparent picture.
  bool Render(const std::string& templatePath, const SkinPose& pose, float pixels, IconImage& out, std::string& error);

 private:
  IconStudio() = default;
  engine::SceneObject* Place(const std::string& templatePath, const SkinPose& pose, std::vector<glm::vec3>& outline,
                             std::string& error);
  void Aim(const SkinPose& pose);
  void Remove(engine::SceneObject* fruit);

  IconConfig config_;
  std::unique_ptr<engine::Window> window_;
  engine::Camera* camera_ = nullptr;       // owned by the scene
  engine::SceneObject* light_ = nullptr;   // owned by the scene
};

}  // namespace skinicons
