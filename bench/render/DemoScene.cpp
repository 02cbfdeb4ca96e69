/*
 * Builds a fixed stretch of track out of primitive meshes and engine components, then poses it for
 * a given time. BuildDemoScene fills a DemoScene with plain pointers to the objects it creates,
 * and AnimateDemo takes that struct to move the body, trail and camera. The one value carried
 * between animation calls is the lap number, which decides when the trail is cut. DrawDemoOverlay
 * needs no scene: it adds its quads to the current Renderer, if there is one.
 */
#include "bench/render/DemoScene.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace renderdemo {
namespace {

// Makes a new material on each call, so a colour shared by several objects has to be kept in a
// variable and passed on, as pink is for both gate posts.
std::shared_ptr<Material> Lit(const Color& c, float gloss = 0.3f) {
  auto m = Material::Create(Shader::Find("lit"));
  m->SetColor("_Color", c);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

// The mesh and material are shared, not copied per object: a later change to a palette material
// shows on every prop that uses it.
SceneObject* Prop(const std::string& name, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat,
                  const glm::vec3& pos, const glm::vec3& euler = glm::vec3(0.0f), const glm::vec3& scale = glm::vec3(1.0f)) {
  SceneObject* o = SceneObject::Create(name);
  o->transform().SetPosition(pos);
  o->transform().SetEulerAngles(euler);
  o->transform().SetLocalScale(scale);
  o->AddComponent<MeshFilter>()->mesh = mesh;
  o->AddComponent<MeshRenderer>()->SetMaterial(mat);
  return o;
}

}  // namespace

DemoScene BuildDemoScene(const DemoOptions& options) {
  DemoScene s;
  // The second count is half the first by integer division, so 32 gives 16 and 33 gives 16 too.
  // Berry, Lime and every third extra prop use this mesh as well as the body, so sphereSegments
  // changes the triangle count of them all.
  auto sphere = Mesh::FromData(MeshPrimitives::Sphere(0.5f, options.sphereSegments, options.sphereSegments / 2), "sphere");
  auto box = Mesh::FromData(MeshPrimitives::Box(), "box");
  auto cylinder = Mesh::FromData(MeshPrimitives::Cylinder(0.5f, 1.0f, 32), "cylinder");
  auto plane = Mesh::FromData(MeshPrimitives::Plane(7, 80, 7, 80), "track");

  SceneObject* settings = SceneObject::Create("RenderSettings");
  settings->AddComponent<RenderSettings>();

  SceneObject* sun = SceneObject::Create("Sun");
  sun->transform().SetEulerAngles({52, -35, 0});
  sun->AddComponent<Light>()->intensity = 1.0f;

  s.camera = SceneObject::Create("Main Camera");
  s.camera->tag = "MainCamera";
  Camera* cam = s.camera->AddComponent<Camera>();
  cam->fieldOfView = 60;
  cam->nearClipPlane = 0.3f;
  cam->farClipPlane = 120;
  s.camera->transform().SetPosition({0, 4.2f, -6.5f});
  s.camera->transform().SetEulerAngles({19, 0, 0});

  s.groundMaterial = Material::Create(Shader::Find("ground"), "track");
  s.groundMaterial->SetColor("_Color", Color::Bytes(255, 236, 214));
  s.groundMaterial->SetColor("_TileColor", Color(1.0f, 0.86f, 0.8f, 1.0f));
  s.groundMaterial->SetFloat("_TileSize", 1.75f);
  // Positions and radiuses are parallel arrays and _HoleCount states their length. Adding or
  // removing a hole means changing all three lines.
  s.groundMaterial->SetVectorArray("_HolePositions", {{1.3f, 0, 6.5f, 0}, {-1.5f, 0, 15, 0}, {0.8f, 0, 21, 0}});
  s.groundMaterial->SetFloatArray("_HoleRadiuses", {0.9f, 1.1f, 0.8f});
  s.groundMaterial->SetFloat("_HoleCount", 3);
  s.ground = Prop("Ground", plane, s.groundMaterial, {0, 0, 36});

  // A radius of 0.5 scaled by 1.2 is 0.6, so a centre at 0.62 leaves the body just above the
  // ground at y = 0. AnimateDemo repeats this height and must change with it.
  s.body = Prop("Body", sphere, Lit(Color::Bytes(255, 160, 64), 0.55f), {0, 0.62f, 1.0f}, {0, 0, 0}, glm::vec3(1.2f));
  s.body->AddComponent<BlobShadow>();
  // The trail is laid on the ground behind the body, not through its middle.
  s.trail = SceneObject::Create("Trail");
  s.trail->transform().SetPosition({0, 0.03f, 1.0f});
  TrailRenderer* trail = s.trail->AddComponent<TrailRenderer>();
  trail->time = 0.6f;
  // AnimateDemo moves this object but never turns it, so its Y axis stays upright while the body
  // rolls.
  trail->alignment = LineAlignment::TransformY;
  trail->widthMultiplier = 0.8f;
  trail->widthCurve = AnimationCurve::Linear(0, 1, 1, 0.1f);
  trail->colorGradient.SetKeys({{Color::Bytes(255, 220, 120), 0}, {Color::Bytes(255, 130, 170), 1}},
                               {{1.0f, 0}, {0.6f, 0.5f}, {0, 1}});

  auto pink = Lit(Color::Bytes(255, 122, 160), 0.35f);
  auto mint = Lit(Color::Bytes(96, 214, 180), 0.35f);
  auto lilac = Lit(Color::Bytes(168, 140, 255), 0.35f);
  auto lemon = Lit(Color::Bytes(255, 214, 80), 0.4f);
  // The gate's parts meet exactly on a unit box: posts 1.8 high centred at 0.9 end where the 0.3
  // thick top, centred at 1.95, begins. Its width of 5.7 is twice 2.6 + 0.25, the posts' outer
  // edges.
  s.props.push_back(Prop("Gate L", box, pink, {-2.6f, 0.9f, 12}, {0, 0, 0}, {0.5f, 1.8f, 0.5f}));
  s.props.push_back(Prop("Gate R", box, pink, {2.6f, 0.9f, 12}, {0, 0, 0}, {0.5f, 1.8f, 0.5f}));
  s.props.push_back(Prop("Gate Top", box, lemon, {0, 1.95f, 12}, {0, 0, 0}, {5.7f, 0.3f, 0.5f}));
  s.props.push_back(Prop("Blade", box, mint, {-0.6f, 0.45f, 9}, {0, 25, 0}, {2.6f, 0.9f, 0.25f}));
  s.props.push_back(Prop("Drum", cylinder, lilac, {1.9f, 0.5f, 16}, {0, 0, 0}, {1.1f, 1.0f, 1.1f}));
  s.props.push_back(Prop("Berry", sphere, Lit(Color::Bytes(240, 84, 120), 0.6f), {-2.0f, 0.4f, 3.2f}, {0, 0, 0},
                         glm::vec3(0.8f)));
  s.props.push_back(Prop("Lime", sphere, Lit(Color::Bytes(150, 220, 90), 0.6f), {2.2f, 0.35f, 2.0f}, {0, 0, 0},
                         glm::vec3(0.7f)));
  // Berry and Lime, found by their place in the push order above. A prop inserted before them
  // shifts these indices.
  for (SceneObject* p : {s.props[5], s.props[6]}) p->AddComponent<BlobShadow>();

  const std::shared_ptr<Material> palette[] = {pink, mint, lilac, lemon};
  const std::shared_ptr<Mesh> meshes[] = {box, sphere, cylinder};
  // Sides alternate while the distance from the middle cycles through 1.0, 1.7 and 2.4: i = 0, 1,
  // 2 gives x = -1.0, 1.7, -2.4 at z = 6.0, 7.3, 8.6. Mesh and colour pairs repeat after 12 props.
  // Nothing caps z: with 200 extras the last stands at 264.7.
  for (int i = 0; i < options.extraProps; ++i) {
    const float z = 6.0f + static_cast<float>(i) * 1.3f;
    const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (1.0f + static_cast<float>(i % 3) * 0.7f);
    SceneObject* p = Prop("Extra", meshes[i % 3], palette[i % 4], {x, 0.45f, z}, {0, static_cast<float>(i * 37), 0},
                          glm::vec3(0.7f));
    p->AddComponent<BlobShadow>();
    s.props.push_back(p);
  }

  s.confetti = SceneObject::Create("Confetti");
  s.confetti->transform().SetPosition({0, 1.5f, 13.5f});
  ParticleSystem* ps = s.confetti->AddComponent<ParticleSystem>();
  ps->looping = true;
  ps->duration = 1.5f;
  ps->bursts = {{0, 60}};
  ps->emissionRate = 25;
  ps->startSpeed = {3, 6};
  ps->startSize = {0.12f, 0.22f};
  ps->startLifetime = {1.2f, 1.8f};
  ps->spreadAngle = 40;
  ps->gravityModifier = 0.6f;
  ps->drag = 0.6f;
  ps->startRotationSpeed = {90, 360};
  ps->startColors = {Color::Bytes(255, 122, 160), Color::Bytes(96, 214, 180), Color::Bytes(255, 214, 80),
                     Color::Bytes(168, 140, 255), Color::White()};
  auto confettiMat = Material::Create(Shader::Find("particle"), "confetti");
  confettiMat->SetFloat("_Shape", 1);
  confettiMat->SetFloat("_Softness", 0.15f);
  ps->material = confettiMat;
  return s;
}

// Takes the absolute time, not a step. Positions are computed afresh from it, so skipped or uneven
// frames add up no error.
void AnimateDemo(DemoScene& scene, float t) {
  if (!scene.body) return;
  // Runs the first stretch of the track again and again; the trail is cut at the jump back.
  constexpr float kLoop = 4.0f;
  // Truncation splits the time into whole laps and a rest: t = 9.5 gives lap 2 and t = 1.5.
  const int lap = static_cast<int>(t / kLoop);
  t -= static_cast<float>(lap) * kLoop;
  // Testing for a difference rather than an increase also cuts the trail when time is set back.
  // The clear comes before the trail object moves, so no strip is drawn from the end of the lap to
  // its start.
  if (lap != scene.lap) {
    scene.lap = lap;
    if (scene.trail) {
      if (auto* tr = scene.trail->GetComponent<TrailRenderer>()) tr->Clear();
    }
  }
  // Runs from z = 1 to just short of 17 in a lap.
  const float z = 1.0f + t * 4.0f;
  const float x = std::sin(t * 2.6f) * 1.2f;
  scene.body->transform().SetPosition({x, 0.62f, z});
  scene.body->transform().SetEulerAngles({t * 300.0f, 0, -x * 10.0f});
  if (scene.trail) scene.trail->transform().SetPosition({x, 0.03f, z});
  // The camera keeps x = 0, so the weave shows as movement across the picture. It trails by 7 here
  // but by 7.5 as built, so the first call shifts it.
  if (scene.camera) scene.camera->transform().SetPosition({0, 4.2f, z - 7.0f});
}

void DrawDemoOverlay() {
  Renderer* r = Renderer::Get();
  if (!r) return;
  const float w = 720, h = 1280;
  const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // Corners are listed in the same order as uv, in a fixed 720x1280 layout.
  const glm::vec2 bar[4] = {{40, h - 130}, {w - 40, h - 130}, {w - 40, h - 60}, {40, h - 60}};
  r->overlay().AddQuad(nullptr, bar, uv, {1, 1, 1, 0.55f});
  // Inset by 16 from the bar on each side. The inner width is 720 - 112 = 608, and 62% of it puts
  // the right edge at about 433.
  const glm::vec2 fill[4] = {{56, h - 114}, {56 + (w - 112) * 0.62f, h - 114}, {56 + (w - 112) * 0.62f, h - 76},
                             {56, h - 76}};
  r->overlay().AddQuad(nullptr, fill, uv, {1.0f, 0.55f, 0.35f, 0.95f});
}

}  // namespace renderdemo
