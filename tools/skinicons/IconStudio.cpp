/*
 * Turns one template at a time into a transparent picture. Open builds the window, engine, look,
 * light and camera once; after that each picture follows the same path: Place puts the fruit at
 * the origin and collects world-space outline points, Aim turns the camera and light, and Capture
 * fits the camera to those points and shoots the scene twice. Measure stops after projecting the
 * points, and RenderCut swaps the fruit for two cut pieces before aiming. The scene, camera_ and
 * light_ are shared between calls, so whatever a call places it must also remove, or it would show
 * up in the next picture.
 */
#include "tools/skinicons/IconStudio.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/mesh/MeshSlicerScratch.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ObjectSlicer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"

namespace skinicons {
namespace {

// 48 points lie 7.5 degrees apart, so the polygon falls short of the true circle by at most about
// 0.2% of its radius.
constexpr int kShadowRimPoints = 48;
// A fixed count: the fitting loop has no convergence test.
constexpr int kFitRounds = 8;

// Starts inside out so that the first Add sets all four edges. With no points Longer is hugely
// negative, so callers need a non-empty outline.
struct Box2 {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  void Add(float x, float y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  float Longer() const { return std::max(maxX - minX, maxY - minY); }
};

}  // namespace

std::unique_ptr<IconStudio> IconStudio::Open(const std::string& assetsDir, const IconConfig& config,
                                             std::string& error) {
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<IconStudio> studio(new IconStudio());
  studio->config_ = config;
  engine::WindowOptions wo;
  wo.title = "skinicons";
  // Capture works in these enlarged pixels: iconSize 360 with supersample 3 gives a 1080 pixel
  // square.
  wo.width = wo.height = config.iconSize * config.supersample;
  wo.resizable = false;
  wo.vsync = false;
  wo.offscreen = true;  // SDL's offscreen driver: a GL context through EGL, no display needed
  studio->window_ = engine::Window::Create(wo, error);
  if (!studio->window_) return nullptr;
  // Capture computes with iconSize x supersample and not with the window's real size, so any other
  // drawable size would spoil the fit.
  if (studio->window_->drawableWidth() != wo.width || studio->window_->drawableHeight() != wo.height) {
    error = "the offscreen window is " + std::to_string(studio->window_->drawableWidth()) + "x" +
            std::to_string(studio->window_->drawableHeight()) + ", not " + std::to_string(wo.width) + " square";
    return nullptr;
  }

  // From here on an early return also shuts the engine down, through the studio's destructor.
  engine::Engine& eng = engine::Engine::Create();
  engine::Resources::SetRoot(assetsDir);
  engine::RegisterRenderComponents();
  auto backend = engine::RenderBackend::CreateGl(*studio->window_, error);
  if (!backend) return nullptr;
  eng.AddSystem<engine::Renderer>(std::move(backend)).autoPresent = false;
  engine::QualitySettings::SetQualityLevel(3);
  // Comes after the quality level so that config.msaa has the last word on antialiasing.
  engine::QualitySettings::SetAntiAliasing(config.msaa);

  engine::SceneObject* settingsObject = engine::SceneObject::Create("Look");
  auto* look = settingsObject->AddComponent<engine::RenderSettings>();
  look->ambientSkyColor = config.ambientSky;
  look->ambientGroundColor = config.ambientGround;
  look->ambientIntensity = config.ambientIntensity;
  look->rimColor = config.rimColor;
  look->rimPower = config.rimPower;
  look->rimIntensity = config.rimIntensity;
  // Capture picks another distance for each subject, so fog would tint the icons unevenly.
  look->fog = false;

  studio->light_ = engine::SceneObject::Create("Key");
  auto* light = studio->light_->AddComponent<engine::Light>();
  light->color = config.lightColor;
  light->intensity = config.lightIntensity;

  engine::SceneObject* cameraObject = engine::SceneObject::Create("Camera");
  studio->camera_ = cameraObject->AddComponent<engine::Camera>();
  studio->camera_->fieldOfView = config.fieldOfView;
  // Capture derives its distance from the outline alone; the subject has to fit between these two
  // planes at that distance.
  studio->camera_->nearClipPlane = 0.1f;
  studio->camera_->farClipPlane = 200;
  // Capture relies on a plain background, whose colour it switches between shots.
  studio->camera_->clearFlags = engine::CameraClearFlags::SolidColor;
  return studio;
}

IconStudio::~IconStudio() {
  // The engine goes first because its render backend was made from the window. The check covers an
  // Open that failed before the engine existed.
  if (engine::Engine::Exists()) engine::Engine::Shutdown();
  window_.reset();
}

// Only the pitch goes to the camera; Place gives the yaw to the fruit. Has to run before Capture,
// which keeps the camera's rotation and moves only its position.
void IconStudio::Aim(const SkinPose& pose, const glm::vec3& lightDirection) {
  engine::Transform& ct = camera_->transform();
  ct.SetEulerAngles({pose.pitch, 0, 0});
  // The key light keeps its place relative to the camera whatever the elevation.
  const glm::vec3 d = lightDirection;
  // x, y and z count along the camera's right, up and forward axes, so {0, 0, 1} shines straight
  // along the view. Any length will do except zero.
  const glm::vec3 world = glm::normalize(ct.right() * d.x + ct.up() * d.y + ct.forward() * d.z);
  // The direction must not be parallel to the up vector, or the rotation is undefined.
  light_->transform().SetRotation(glm::quatLookAtLH(world, glm::vec3(0, 1, 0)));
}

// On success the caller owns the duty to call Remove; on failure nothing is left in the scene. The
// outline is replaced, not extended.
engine::SceneObject* IconStudio::Place(const std::string& templatePath, const SkinPose& pose,
                                       std::vector<glm::vec3>& outline, std::string& error) {
  engine::SceneObject* fruit = engine::InstantiatePath(templatePath, nullptr, false, &error);
  if (!fruit) return nullptr;
  fruit->transform().SetLocalPosition({0, 0, 0});
  fruit->transform().SetLocalEulerAngles({0, pose.yaw, 0});
  outline.clear();
  std::vector<engine::MeshRenderer*> renderers;
  fruit->GetComponentsInChildren(renderers);
  for (engine::MeshRenderer* r : renderers) {
    const engine::Mesh* mesh = r->mesh();
    if (!r->enabled() || !mesh) continue;
    const glm::mat4& m = r->transform().localToWorld();
    // Takes each vertex instead of the corners of a bounding box, so the framing is tight at any
    // yaw.
    for (const glm::vec3& p : mesh->data().positions) outline.emplace_back(m * glm::vec4(p, 1.0f));
  }
  // An empty outline would make Capture divide by zero. The shadow is added later, so a shadow
  // alone doesn't count as something to draw.
  if (outline.empty()) {
    error = templatePath + ": no mesh to draw";
    Remove(fruit);
    return nullptr;
  }
  std::vector<engine::BlobShadow*> shadows;
  fruit->GetComponentsInChildren(shadows);
  for (engine::BlobShadow* s : shadows) {
    s->opacity = config_.shadowOpacity;
    s->sizeMultiplier = config_.shadowSize;
    // With zero opacity the shadow is off and so doesn't widen the framing either.
    s->SetEnabled(config_.shadowOpacity > 0);
    glm::vec3 centre;
    float diameter = 0, alpha = 0;
    if (!s->enabled() || !s->Footprint(centre, diameter, alpha)) continue;
    for (int i = 0; i < kShadowRimPoints; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kShadowRimPoints;
      // A flat ring in the xz plane: for diameter 2, point 12 is a quarter turn on and lands at
      // centre + (0, 0, 1).
      outline.push_back(centre + glm::vec3(std::cos(a), 0, std::sin(a)) * (diameter * 0.5f));
    }
  }
  return fruit;
}

void IconStudio::Remove(engine::SceneObject* fruit) {
  engine::Destroy(fruit);
  // Frees it at the end of a frame; the frame's own render is not looked at.
  engine::Engine::Get().RunFrame(1.0 / 60.0);
}

// Projects onto the camera's right and up axes without perspective, so the result doesn't depend
// on camera distance and can be compared between templates.
bool IconStudio::Measure(const std::string& templatePath, const SkinPose& pose, float& extent, std::string& error) {
  std::vector<glm::vec3> outline;
  engine::SceneObject* fruit = Place(templatePath, pose, outline, error);
  if (!fruit) return false;
  Aim(pose, config_.lightDirection);
  const engine::Transform& ct = camera_->transform();
  Box2 box;
  for (const glm::vec3& p : outline) box.Add(glm::dot(p, ct.right()), glm::dot(p, ct.up()));
  extent = box.Longer();
  Remove(fruit);
  return true;
}

// pixels must be above zero, since Capture divides by it. The fruit is removed whether or not the
// capture worked.
bool IconStudio::Render(const std::string& templatePath, const SkinPose& pose, float pixels, IconImage& out,
                        std::string& error) {
  std::vector<glm::vec3> outline;
  engine::SceneObject* fruit = Place(templatePath, pose, outline, error);
  if (!fruit) return false;
  Aim(pose, config_.lightDirection);
  const bool ok = Capture(outline, pixels, out, error);
  Remove(fruit);
  return ok;
}

bool IconStudio::RenderCut(const std::string& templatePath, const std::string& capMaterialPath, const CutView& view,
                           float pixels, IconImage& out, engine::SliceStats& stats, std::string& error) {
  auto capMaterial = engine::Resources::Load<engine::Material>(capMaterialPath);
  if (!capMaterial) {
    error = capMaterialPath + ": no such material";
    return false;
  }
  std::vector<glm::vec3> unused;
  engine::SceneObject* fruit = Place(templatePath, SkinPose{0, view.pitch}, unused, error);
  if (!fruit) return false;
  // Unrotated at the origin, the fruit's axes match the world's, so a plane taken from the mesh
  // bounds fits.
  fruit->transform().SetLocalEulerAngles({0, 0, 0});
  const engine::MeshFilter* filter = fruit->GetComponent<engine::MeshFilter>();
  if (!filter || !filter->mesh) {
    Remove(fruit);
    error = templatePath + ": the cut needs the mesh on the template's root";
    return false;
  }
  // A copy, because it is still needed after the fruit is removed.
  const engine::Bounds box = filter->mesh->data().bounds;

  // The game's side cut: a plane across x, the kept side towards -x first.
  engine::SlicePlane plane;
  // With offset 0.12 and a fruit 2 wide, the plane lies 0.24 to the +x side of the centre.
  plane.point = box.center + glm::vec3(view.offset * box.size.x, 0, 0);
  plane.normal = {-1, 0, 0};
  std::vector<engine::SceneObject*> pieces =
      engine::ObjectSlicer::Slice(*fruit, plane, engine::SliceCap{{0, 0}, {1, 1}}, capMaterial);
  {
    // The scene slicer keeps its diagnostics to itself; the same cut again shows them.
    engine::MeshSlicerScratch scratch;
    engine::MeshData front, back;
    engine::SliceMesh(filter->mesh->data(), plane, engine::SliceCap{{0, 0}, {1, 1}}, front, back, &scratch);
    stats = scratch.LastStats();
  }
  Remove(fruit);
  if (pieces.size() != 2) {
    for (engine::SceneObject* p : pieces) Remove(p);
    error = templatePath + ": the cut did not give two pieces";
    return false;
  }

  // Open like a book: each cap turned capTurn degrees away from the camera's line of sight, the
  // left piece's cap to the right, the right piece's to the left, their centres gap times the
// caps' width (the fruit's depth) apart.
  const glm::vec3 capCentre(plane.point.x, box.center.y, box.center.z);
  // With capTurn 50 each piece swings 40 degrees. The left cap's normal turns from +x to (cos 40,
  // 0, -sin 40), which is 50 degrees off the -z direction where the camera stands.
  const float swing = glm::radians(90.0f - view.capTurn);
  const float half = 0.5f * view.gap * box.size.z;
  const float sides[2] = {-1, 1};
  std::vector<glm::vec3> outline;
  for (int i = 0; i < 2; ++i) {
    engine::SceneObject* piece = pieces[i];
    const glm::quat turn = glm::angleAxis(-sides[i] * swing, glm::vec3(0, 1, 0));
    piece->transform().SetLocalRotation(turn);
    const glm::vec3 capPlace(sides[i] * half, capCentre.y, 0);
    // Rotation pivots on the piece's origin, so the turned cap centre is subtracted to make it
    // land exactly on capPlace.
    piece->transform().SetLocalPosition(capPlace - turn * capCentre);
    std::vector<engine::BlobShadow*> shadows;
    piece->GetComponentsInChildren(shadows);
    for (engine::BlobShadow* s : shadows) s->SetEnabled(false);
    const glm::mat4& m = piece->transform().localToWorld();
    for (const glm::vec3& p : piece->GetComponent<engine::MeshFilter>()->mesh->data().positions) {
      outline.emplace_back(m * glm::vec4(p, 1.0f));
    }
  }
  Aim(SkinPose{0, view.pitch}, view.lightDirection);
  const bool ok = Capture(outline, pixels, out, error);
  // One frame frees both pieces, where Remove would run one for each.
  for (engine::SceneObject* p : pieces) engine::Destroy(p);
  engine::Engine::Get().RunFrame(1.0 / 60.0);
  return ok;
}

bool IconStudio::Capture(const std::vector<glm::vec3>& outline, float pixels, IconImage& out, std::string& error) {
  engine::Transform& ct = camera_->transform();
  const auto screen = static_cast<float>(config_.iconSize * config_.supersample);
  const float want = pixels * static_cast<float>(config_.supersample);
  const float tanHalf = std::tan(glm::radians(config_.fieldOfView) * 0.5f);

  // Start from the orthographic estimate, then let the perspective projection settle the
  // distance (size goes as 1 / distance) and the centring (shift on the image plane).
  glm::vec3 aim(0.0f);
  for (const glm::vec3& p : outline) aim += p;
  aim /= static_cast<float>(outline.size());
  Box2 flat;
  for (const glm::vec3& p : outline) flat.Add(glm::dot(p - aim, ct.right()), glm::dot(p - aim, ct.up()));
  // At distance d the frame covers 2 * d * tanHalf. For a size of 2, tanHalf 0.1, screen 1080 and
  // want 900 this gives 12: the frame covers 2.4 and the subject 900 pixels.
  float distance = flat.Longer() / (2.0f * tanHalf) * screen / want;
  for (int round = 0; round < kFitRounds; ++round) {
    ct.SetPosition(aim - ct.forward() * distance);
    Box2 box;
    for (const glm::vec3& p : outline) {
      const glm::vec3 s = camera_->WorldToScreenPoint(p);
      box.Add(s.x, s.y);
    }
    const float worldPerPixel = 2.0f * distance * tanHalf / screen;
    // A box centred 30 pixels right of the middle moves the aim right by as much, which brings the
    // subject back left.
    aim += ct.right() * (((box.minX + box.maxX) * 0.5f - screen * 0.5f) * worldPerPixel) +
           ct.up() * (((box.minY + box.maxY) * 0.5f - screen * 0.5f) * worldPerPixel);
    // A box of 990 pixels where 900 are wanted moves the camera back by a factor of 1.1.
    distance *= box.Longer() / want;
  }
  // The last round changed aim and distance after placing the camera.
  ct.SetPosition(aim - ct.forward() * distance);

  engine::Renderer* renderer = engine::Renderer::Get();
  std::vector<uint8_t> overBlack, overWhite;
  int w = 0, h = 0, w2 = 0, h2 = 0;
  camera_->backgroundColor = engine::Color::Black();
  // Nothing but the background changes between the shots: covered pixels match, empty ones differ
  // fully, and that difference yields alpha. A failed first shot skips the second, keeping its
  // error.
  const bool black = renderer->CaptureFrame(overBlack, w, h, error);
  camera_->backgroundColor = engine::Color::White();
  const bool white = black && renderer->CaptureFrame(overWhite, w2, h2, error);
  if (!black || !white) return false;
  if (w != static_cast<int>(screen) || h != w || w2 != w || h2 != h) {
    error = "captured " + std::to_string(w) + "x" + std::to_string(h) + " instead of the window's size";
    return false;
  }
  out = MatteAndReduce(overBlack, overWhite, w, h, config_.supersample);
  return true;
}

}  // namespace skinicons
