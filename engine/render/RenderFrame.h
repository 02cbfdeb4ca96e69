#pragma once
// [SECTION] RenderFrame: what the renderer hands its backend for one frame (GL-free data).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Letterbox.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"

namespace engine {

class Mesh;
class Material;

/// Vertex of meshes and of geometry built each frame (trails, lines, particles, shadows).
struct RenderVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};
};

/// Triangles built on the CPU this frame, in world space.
struct DynamicGeometry {
  std::vector<RenderVertex> vertices;
  std::vector<uint32_t> indices;  // absolute into vertices
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

/// The camera a frame's geometry is built for (billboards face it).
struct ViewInfo {
  glm::vec3 position{0.0f};
  glm::vec3 right{1, 0, 0};
  glm::vec3 up{0, 1, 0};
  glm::vec3 forward{0, 0, 1};
};

/// Which way the strip of a trail or line faces.
enum class LineAlignment {
  View,        // towards the camera (a strip in the air)
  TransformY,  // along its object's +y: lies flat in the object's xz plane (a trail on the ground)
};

/// One draw: a submesh of a mesh, or a range of the frame's dynamic geometry.
struct DrawItem {
  const Mesh* mesh = nullptr;  // nullptr: dynamic geometry
  int submesh = 0;
  uint32_t firstIndex = 0;     // dynamic geometry range
  uint32_t indexCount = 0;     // triangles * 3 (meshes: the submesh's)
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
  float viewDepth = 0;         // distance along the view, for sorting
};

/// One camera's view and its sorted draws.
struct FrameView {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  glm::vec4 pixelRect{0.0f};   // in screen pixels
  CameraClearFlags clearFlags = CameraClearFlags::Sky;
  Color backgroundColor;
  std::vector<DrawItem> opaque;       // queue < 2500, front to back within a material
  std::vector<DrawItem> shadows;      // blob shadows, after opaque
  std::vector<DrawItem> transparent;  // queue >= 2500, back to front
  bool hasGround = false;             // a ground-shader draw marks where shadows may fall
};

/// Lighting and feature switches for the frame.
struct FrameLighting {
  Environment environment;
  glm::vec3 lightDirection{0, -1, 0};  // unit, the way the light travels
  glm::vec3 lightColor{1.0f};          // colour * intensity
  bool rim = true;
  bool specular = true;
  bool fog = true;
};

/// Size and quality of the frame's render target.
struct FrameTarget {
  int width = 0;   // screen pixels: the game picture
  int height = 0;
  Letterbox letterbox;        // where the picture sits in the window's drawable (bars around it are black)
  float resolutionScale = 1;  // of the 3D scene
  int samples = 0;            // MSAA of the 3D scene
  Color clearColor;           // what shows where no camera draws
};

/// Per-frame counters (of the last rendered frame).
struct RenderStats {
  int drawCalls = 0;      // every draw submitted: meshes, dynamic geometry, shadows, sky, overlay
  int triangles = 0;
  int meshDraws = 0;      // submeshes of MeshRenderers drawn
  int dynamicDraws = 0;   // trails, lines, particle systems
  int shadowDraws = 0;    // blob shadow batches
  int overlayDraws = 0;   // DrawList2D commands
  int culled = 0;         // MeshRenderers outside every camera's view
  int cameras = 0;
};

}  // namespace engine
