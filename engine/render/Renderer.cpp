/*
 * Collects the enabled render components into sorted draw lists for each camera and passes them to
 * the backend. RenderScene drives a frame: it resets the counters, gathers the lighting, calls
 * BuildView and DrawView per camera, then submits the overlay. view_ and dynamic_ are scratch
 * storage refilled for every camera, so their content is good only until the next camera is built.
 * Both OnRender and CaptureFrame go through RenderScene, but only OnRender serves queued
 * screenshots and presents.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/detail/RenderList.h"

namespace engine {
namespace {

// A material with queue 2499 goes to the opaque list, one with 2500 to the transparent list.
constexpr int kTransparentQueueFrom = 2500;

// Six planes (n, d) with n . p + d >= 0 inside, from a GL clip matrix.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
  // glm stores matrices by column, so row i takes component i of each of the four columns.
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  // A clip-space point is inside when -w <= x <= w, and likewise for y and z. The left side, x + w
  // >= 0, gives row 3 plus row 0; the right side gives row 3 minus row 0.
  std::array<glm::vec4, 6> p = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  // Dividing all four components keeps the plane where it is and makes n . p + d a true distance.
  // A zero normal is left alone to avoid dividing by zero.
  for (glm::vec4& plane : p) {
    const float len = glm::length(glm::vec3(plane));
    if (len > 0) plane /= len;
  }
  return p;
}

// Tests a box against each plane by its corner farthest along the normal; r is how far the extents
// e reach that way. With n = (1,0,0), d = 2, e = (1,2,1) and centre x = -4, the sum is -4 + 2 + 1
// = -1, so the box is culled. A box near a frustum corner can pass although it lies outside, which
// costs a draw but loses nothing visible.
bool Visible(const std::array<glm::vec4, 6>& planes, const Bounds& b) {
  const glm::vec3 e = b.Extents();
  for (const glm::vec4& p : planes) {
    const glm::vec3 n(p);
    const float r = glm::dot(e, glm::abs(n));
    if (glm::dot(n, b.center) + p.w + r < 0) return false;
  }
  return true;
}

}  // namespace

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
  // The other methods use backend_ without a null test, so the constructor has to leave one in
  // place.
  if (!backend_) {
    Log::Error("renderer: no backend given, drawing nothing (headless)");
    backend_ = RenderBackend::CreateNull();
  }
  shadowMaterial_ = Material::Create(Shader::FindBuiltin("shadow"), "blob shadow");
}

Renderer::~Renderer() = default;

Renderer* Renderer::Get() { return Engine::Exists() ? Engine::Get().GetSystem<Renderer>() : nullptr; }

// This is the one place here that empties the overlay. RenderScene leaves it filled, so a
// CaptureFrame later in the frame draws it too.
void Renderer::OnInput() { overlay_.Clear(); }

void Renderer::OnRender() {
  RenderScene();
  // Pixels are read before Present, because a buffer swap can leave the back buffer's content
  // undefined.
  FinishScreenshots();
  if (autoPresent) backend_->Present();
}

// Creates each default once and keeps it in defaults_, which also keeps alive the raw pointers
// that BuildView stores in draw items. The lit fallback is cached under the requested name, so an
// unknown shader is logged only once.
std::shared_ptr<Material> Renderer::DefaultMaterial(const std::string& shaderName) {
  for (auto& [name, m] : defaults_) {
    if (name == shaderName) return m;
  }
  const Shader* s = Shader::Find(shaderName);
  if (!s) {
    Log::Error("renderer: no built-in shader " + shaderName + ", using lit");
    s = Shader::Find("lit");
  }
  defaults_.emplace_back(shaderName, Material::Create(s, "default " + shaderName));
  return defaults_.back().second;
}

void Renderer::RenderScene() {
  stats_ = {};
  const Environment& env = RenderSettings::Current();
  FrameLighting lighting;
  lighting.environment = env;
  if (Light* light = Light::main()) {
    lighting.lightDirection = light->direction();
    lighting.lightColor = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
  } else {
    lighting.lightDirection = env.defaultLightDirection;
    lighting.lightColor = glm::vec3(env.defaultLightColor.r, env.defaultLightColor.g, env.defaultLightColor.b);
  }
  const float len = glm::length(lighting.lightDirection);
  // Normalises the direction, so (0,-2,0) becomes (0,-1,0); one too short to have a direction
  // becomes straight down.
  lighting.lightDirection = len > 1e-6f ? lighting.lightDirection / len : glm::vec3(0, -1, 0);
  lighting.rim = QualitySettings::rimLight();
  lighting.specular = QualitySettings::specular();
  lighting.fog = env.fog && QualitySettings::fog();

  FrameTarget target;
  target.width = Screen::width();
  target.height = Screen::height();
  target.letterbox = Screen::letterbox();
  target.resolutionScale = QualitySettings::resolutionScale();
  target.samples = QualitySettings::antiAliasing();
  target.clearColor = env.skyHorizonColor;
  backend_->BeginFrame(target);

  const std::vector<Camera*> cameras = Camera::allCameras();
  stats_.cameras = static_cast<int>(cameras.size());
  for (Camera* cam : cameras) {
    // Strips and particles are built to suit one camera's view, and item ranges count from the
    // start of this buffer, so each camera starts with it empty.
    dynamic_.Clear();
    ViewInfo info;
    BuildView(*cam, view_, info);
    backend_->DrawView(view_, lighting, dynamic_);
  }
  backend_->EndScene();

  for (const DrawCommand2D& c : overlay_.commands()) {
    if (c.indexCount == 0) continue;
    ++stats_.overlayDraws;
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(c.indexCount / 3);
  }
  backend_->DrawOverlay(overlay_);
}

void Renderer::BuildView(Camera& cam, FrameView& view, ViewInfo& info) {
  view.opaque.clear();
  view.shadows.clear();
  view.transparent.clear();
  view.hasGround = false;
  view.view = cam.worldToCameraMatrix();
  view.projection = cam.projectionMatrix();
  view.pixelRect = cam.pixelRect();
  view.clearFlags = cam.clearFlags;
  view.backgroundColor = cam.backgroundColor;
  const Transform& ct = cam.transform();
  view.cameraPosition = ct.position();
  info.position = view.cameraPosition;
  info.right = ct.right();
  info.up = ct.up();
  info.forward = ct.forward();
  if (cam.clearFlags == CameraClearFlags::Sky) {
    ++stats_.drawCalls;
    ++stats_.triangles;
  }
  // Projection times view maps world space to clip space, so the planes come out in world space,
  // where the bounds are tested.
  const auto planes = FrustumPlanes(view.projection * view.view);
  // View-space z serves as the depth; the sorts below take a larger value as farther away.
  auto depthOf = [&](const glm::vec3& p) { return (view.view * glm::vec4(p, 1.0f)).z; };
  // Needs a non-null material, as its queue picks the list; callers skip the draw or substitute a
  // default first.
  auto place = [&](const DrawItem& item) {
    if (item.material->renderQueue() < kTransparentQueueFrom) {
      view.opaque.push_back(item);
    } else {
      view.transparent.push_back(item);
    }
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(item.indexCount / 3);
  };

  detail::RenderList<MeshRenderer>::ForEach([&](MeshRenderer& r) {
    if (!r.isActiveAndEnabled()) return;
    const Mesh* mesh = r.mesh();
    if (!mesh || mesh->data().submeshes.empty()) return;
    const Bounds b = r.bounds();
    if (!Visible(planes, b)) {
      ++stats_.culled;
      return;
    }
    const glm::mat4& model = r.transform().localToWorld();
    const float depth = depthOf(b.center);
    const auto& subs = mesh->data().submeshes;
    for (size_t i = 0; i < subs.size(); ++i) {
      if (subs[i].size() < 3) continue;
      // Submesh i uses material i, and a list shorter than the submeshes leaves the rest without
      // one.
      const Material* mat = i < r.materials.size() ? r.materials[i].get() : nullptr;
      if (!mat) {
        // The flag limits this to one warning per renderer instead of one per frame.
        if (!r.warnedMissingMaterial_) {
          r.warnedMissingMaterial_ = true;
          Log::Warn("MeshRenderer on " + r.sceneObject().Path() + ": submesh " + std::to_string(i) +
                    " has no material, not drawn");
        }
        continue;
      }
      DrawItem item;
      item.mesh = mesh;
      item.submesh = static_cast<int>(i);
      // Drops a trailing partial triangle: 7 indices give 7 / 3 * 3 = 6.
      item.indexCount = static_cast<uint32_t>(subs[i].size() / 3 * 3);
      item.material = mat;
      item.model = model;
      item.viewDepth = depth;
      if (mat->shader().isGround()) view.hasGround = true;
      ++stats_.meshDraws;
      place(item);
    }
  });

  // All blob shadows share one material and are appended one after another, so a single item
  // covers them. Its model matrix stays identity because the vertices are already in world space.
  if (QualitySettings::blobShadows()) {
    const auto first = static_cast<uint32_t>(dynamic_.indices.size());
    uint32_t count = 0;
    detail::RenderList<BlobShadow>::ForEach([&](BlobShadow& s) {
      if (s.isActiveAndEnabled()) count += s.BuildGeometry(dynamic_);
    });
    if (count > 0) {
      DrawItem item;
      item.firstIndex = first;
      item.indexCount = count;
      item.material = shadowMaterial_.get();
      view.shadows.push_back(item);
      ++stats_.shadowDraws;
      ++stats_.drawCalls;
      stats_.triangles += static_cast<int>(count / 3);
    }
  }

  // Queues one range of dynamic_ as a draw. The whole range sorts by the centre of its bounds, not
  // triangle by triangle.
  auto addDynamic = [&](uint32_t first, uint32_t count, const Material* mat, const Bounds& b) {
    if (count == 0) return;
    DrawItem item;
    item.firstIndex = first;
    item.indexCount = count;
    item.material = mat;
    item.viewDepth = depthOf(b.center);
    ++stats_.dynamicDraws;
    place(item);
  };
  detail::RenderList<TrailRenderer>::ForEach([&](TrailRenderer& t) {
    if (!t.isActiveAndEnabled()) return;
    // Taken before BuildGeometry appends to the buffer: with 12 indices present and 6 added, the
    // item covers first 12, count 6.
    const auto first = static_cast<uint32_t>(dynamic_.indices.size());
    const uint32_t n = t.BuildGeometry(info, dynamic_);
    addDynamic(first, n, t.material ? t.material.get() : DefaultMaterial("trail").get(), t.bounds());
  });
  detail::RenderList<LineRenderer>::ForEach([&](LineRenderer& l) {
    if (!l.isActiveAndEnabled()) return;
    const auto first = static_cast<uint32_t>(dynamic_.indices.size());
    const uint32_t n = l.BuildGeometry(info, dynamic_);
    addDynamic(first, n, l.material ? l.material.get() : DefaultMaterial("trail").get(), l.bounds());
  });
  detail::RenderList<ParticleSystem>::ForEach([&](ParticleSystem& p) {
    if (!p.isActiveAndEnabled() || p.particleCount() == 0) return;
    const auto first = static_cast<uint32_t>(dynamic_.indices.size());
    const uint32_t n = p.BuildGeometry(info, dynamic_);
    addDynamic(first, n, p.material ? p.material.get() : DefaultMaterial("particle").get(), p.bounds());
  });

  // Opaque: fewer state changes (queue, shader, material), then front to back.
  std::stable_sort(view.opaque.begin(), view.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    const int qa = a.material->renderQueue(), qb = b.material->renderQueue();
    if (qa != qb) return qa < qb;
    // Comparing addresses only groups equal shaders and materials together; the order between
    // groups has no meaning. Depth therefore decides only between items of the same material.
    if (&a.material->shader() != &b.material->shader()) return &a.material->shader() < &b.material->shader();
    if (a.material != b.material) return a.material < b.material;
    return a.viewDepth < b.viewDepth;
  });
  std::stable_sort(view.transparent.begin(), view.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    const int qa = a.material->renderQueue(), qb = b.material->renderQueue();
    // The queue outranks depth. Within a queue the farthest comes first, since blending needs what
    // lies behind to be drawn already: depth 9 goes before depth 4.
    if (qa != qb) return qa < qb;
    return a.viewDepth > b.viewDepth;
  });
}

void Renderer::RequestScreenshot(std::string path, std::function<void(bool, const std::string&)> done) {
  screenshots_.push_back({std::move(path), std::move(done)});
}

void Renderer::FinishScreenshots() {
  if (screenshots_.empty()) return;
  std::vector<ScreenshotRequest> requests;
  // Swapping the list out first lets a done callback request another screenshot: it joins the
  // emptied queue for a later frame and does not disturb this loop.
  requests.swap(screenshots_);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::string readError;
  const bool have = backend_->ReadPixels(rgba, w, h, readError);
  for (const ScreenshotRequest& r : requests) {
    std::string error = readError;
    // Write is skipped when there are no pixels, so error keeps the read failure. One read serves
    // every request.
    const bool ok = have && PngFile::Write(r.path, w, h, rgba, error);
    if (ok) {
      Log::Info("screenshot " + r.path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    } else {
      Log::Error("screenshot " + r.path + " failed: " + error);
    }
    if (r.done) r.done(ok, ok ? std::string() : error);
  }
}

// Checks for a GPU before rendering, so a headless call leaves stats_ alone; otherwise the
// counters are replaced by those of this extra render.
bool Renderer::CaptureFrame(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
  if (!backend_->hasGpu()) {
    error = "no pixels in headless mode (no GL)";
    return false;
  }
  RenderScene();
  return backend_->ReadPixels(rgba, width, height, error);
}

// Works at once and reports only through its result and error, without the queue, log line or
// callback of RequestScreenshot.
bool Renderer::SaveScreenshot(const std::string& path, std::string& error) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!CaptureFrame(rgba, w, h, error)) return false;
  return PngFile::Write(path, w, h, rgba, error);
}

}  // namespace engine
