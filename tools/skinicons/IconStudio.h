#pragma once
// [SECTION] IconStudio: an offscreen window, the engine and its renderer set up as a photo booth.
// One skin template at a time is instantiated at the origin, turned, lit by a key light from the
// upper left with the renderer's rim, framed by a narrow perspective camera and captured.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/mesh/MeshSlicer.h"
#include "tools/skinicons/IconConfig.h"
#include "tools/skinicons/IconImage.h"

namespace engine {
class Camera;
class SceneObject;
class Window;
}  // namespace engine

namespace skinicons {

/// How a cut fruit is shown: the game's side cut, the two pieces opened like a book.
struct CutView {
  float offset = 0.12f;    // cut plane's distance from the centre, fraction of the fruit's width (+x)
  float gap = 1.15f;       // distance between the two caps' centres, fraction of the fruit's depth (z)
  float capTurn = 50;      // degrees between each cap's normal and the camera's line of sight
  float pitch = 18;        // camera elevation, degrees
  glm::vec3 lightDirection{0.05f, -0.55f, 0.85f};  // travel direction in camera space, mostly from the front
};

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
  /// Cuts the template by a plane across x as the game's side cut does (capMaterialPath on the
  /// cut faces), sets the two pieces apart with their caps towards the camera and renders them
  /// like Render, both pieces together spanning pixels. stats: what the cut found (loops, holes,
  /// chains left open).
  bool RenderCut(const std::string& templatePath, const std::string& capMaterialPath, const CutView& view,
                 float pixels, IconImage& out, engine::SliceStats& stats, std::string& error);

 private:
  IconStudio() = default;
  engine::SceneObject* Place(const std::string& templatePath, const SkinPose& pose, std::vector<glm::vec3>& outline,
                             std::string& error);
  void Aim(const SkinPose& pose, const glm::vec3& lightDirection);
  bool Capture(const std::vector<glm::vec3>& outline, float pixels, IconImage& out, std::string& error);
  void Remove(engine::SceneObject* fruit);

  IconConfig config_;
  std::unique_ptr<engine::Window> window_;
  engine::Camera* camera_ = nullptr;       // owned by the scene
  engine::SceneObject* light_ = nullptr;   // owned by the scene
};

}  // namespace skinicons
