// Cost of the physics step on a runner track: one 500-point hull body and ~100 box triggers,
// and of the single pair tests it is made of.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Overlap.h"
#include "engine/render/Mesh.h"

namespace {

using namespace engine;

constexpr int kTriggers = 100;
constexpr float kSpacing = 2.0f;  // units between triggers along the track
constexpr float kTrackEnd = kTriggers * kSpacing + 4;

/// 500 points on a lumpy ellipsoid, about the size of the runner's fruit.
std::vector<glm::vec3> FruitPoints() {
  constexpr int kCount = 500;
  std::vector<glm::vec3> out;
  for (int i = 0; i < kCount; ++i) {
    const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / kCount;
    const float r = std::sqrt(1 - y * y);
    const float phi = static_cast<float>(i) * 2.39996323f;
    out.emplace_back(0.5f * r * std::cos(phi), 0.6f * y, 0.45f * r * std::sin(phi));
  }
  return out;
}

/// Counts the contacts the body hears about.
class Counter : public Component {
 public:
  int enters = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
};

/// Runs the body along +z at a fixed speed and puts it back at the start after the finish.
class Runner : public Component {
 public:
  float speed = 0;  // units/s
  void FixedUpdate() override {
    glm::vec3 p = transform().position();
    p.z += speed * Time::deltaTime();
    if (p.z > kTrackEnd) {
      p.z = 0;
      PhysicsSystem::Instance().MarkTeleported(sceneObject());
    }
    transform().SetPosition(p);
  }
};

/// A track of obstacles (thin slabs), pick-ups (small cubes), holes (flat pads) and a finish.
struct Track {
  SceneObject* body = nullptr;
  Counter* counter = nullptr;
  MeshCollider* hull = nullptr;
  std::shared_ptr<Mesh> mesh;

  explicit Track(float speed, float startZ = 0) {
    Engine::Create();
    Engine::Get().AddSystem<PhysicsSystem>();
    for (int i = 0; i < kTriggers; ++i) {
      SceneObject* o = SceneObject::Create("t" + std::to_string(i));
      auto* box = o->AddComponent<BoxCollider>();
      box->isTrigger = true;
      const float z = kSpacing * static_cast<float>(i + 1);
      switch (i % 4) {
        case 0:  // obstacle across the track
          o->transform().SetPosition({0, 0.5f, z});
          box->size = {3, 1, 0.1f};
          break;
        case 1:  // pick-up off the centre line
          o->transform().SetPosition({(i % 8 == 1) ? 0.6f : -0.6f, 0.4f, z});
          box->size = glm::vec3(0.4f);
          break;
        case 2:  // hole pad in the ground
          o->transform().SetPosition({0.8f, -0.6f, z});
          box->size = {1.2f, 0.2f, 1.2f};
          break;
        default:  // a pick-up out of reach, turned
          o->transform().SetPosition({2.5f, 0.4f, z});
          o->transform().SetEulerAngles({0, 45, 0});
          box->size = glm::vec3(0.4f);
          break;
      }
    }
    SceneObject* finish = SceneObject::Create("finish");
    finish->transform().SetPosition({0, 0.5f, kTrackEnd - 2});
    auto* f = finish->AddComponent<BoxCollider>();
    f->isTrigger = true;
    f->size = {4, 2, 0.1f};

    body = SceneObject::Create("body");
    body->transform().SetPosition({0, 0, startZ});
    body->AddComponent<Rigidbody>()->isKinematic = true;
    MeshData data;
    data.positions = FruitPoints();
    mesh = Mesh::FromData(std::move(data), "fruit");
    hull = body->AddComponent<MeshCollider>();
    hull->sharedMesh = mesh;
    hull->isTrigger = true;
    counter = body->AddComponent<Counter>();
    body->AddComponent<Runner>()->speed = speed;
    Engine::Get().RunFrames(1);
  }
  ~Track() { Engine::Shutdown(); }
};

void ReportSpread(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}

/// One engine frame with one fixed step (FixedUpdate, physics, contact reports) on the track.
void BM_TrackStep(benchmark::State& state) {
  Log::SetStderr(false);
  Track track(static_cast<float>(state.range(0)));
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Engine::Get().RunFrame(1.0f / 60.0f);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  ReportSpread(state, micros);
  state.counters["hull_points"] = static_cast<double>(track.hull->hullPoints().size());
  state.counters["enters_per_1k_steps"] = 1000.0 * track.counter->enters / static_cast<double>(state.iterations());
  Log::SetStderr(true);
}
// Arg: body speed in units/s (0: standing between triggers; 20 and 25: the fast levels).
BENCHMARK(BM_TrackStep)->Arg(0)->Arg(20)->Arg(25)->Unit(benchmark::kMicrosecond);

/// The body stands inside an obstacle: the pair is tested again at every step.
void BM_StepWhileOverlapping(benchmark::State& state) {
  Log::SetStderr(false);
  Track track(0, kSpacing);  // the first obstacle is at z = kSpacing
  for (auto _ : state) Engine::Get().RunFrame(1.0f / 60.0f);
  state.counters["pairs"] = static_cast<double>(PhysicsSystem::Instance().pairCount());
  Log::SetStderr(true);
}
BENCHMARK(BM_StepWhileOverlapping)->Unit(benchmark::kMicrosecond);

/// Single narrowphase tests of the 500-point hull against a thin box (an obstacle 0.1 deep),
/// as the step runs them. The box faces the hull's front along z.
void BM_HullVsBox(benchmark::State& state) {
  btConvexHullShape hull;
  for (const glm::vec3& p : FruitPoints()) hull.addPoint(btVector3(p.x, p.y, p.z), false);
  hull.setMargin(0);
  hull.recalcLocalAabb();
  const btTransform hullPose = btTransform::getIdentity();
  const btScalar front = hull.localGetSupportingVertexWithoutMargin(btVector3(0, 0, 1)).z();
  btBoxShape box(btVector3(1.5f, 0.5f, 0.05f));
  box.setMargin(0);
  // Where the box's near face is, relative to the hull's front, at the start and end of the step.
  struct Case {
    float from, to;
  };
  const Case cases[] = {
      {-0.1f, -0.1f},    // 0: overlapping by 0.1
      {0.005f, 0.005f},  // 1: a near miss of 0.005
      {1.0f, 1.0f},      // 2: separated by 1
      {0.3f, -0.12f},    // 3: swept 0.42 into the hull
      {0.45f, 0.03f},    // 4: swept 0.42, stopping 0.03 short
  };
  const Case& c = cases[state.range(0)];
  auto boxAt = [&](float gap) { return btTransform(btQuaternion::getIdentity(), btVector3(0, 0, front + gap + 0.05f)); };
  const bool swept = c.from != c.to;
  bool hit = false;
  for (auto _ : state) {
    hit = swept ? detail::SweptOverlap(box, boxAt(c.from), boxAt(c.to), hull, hullPose)
                : detail::ConvexOverlap(hull, hullPose, box, boxAt(c.from));
    benchmark::DoNotOptimize(hit);
  }
  state.counters["overlap"] = hit;
}
BENCHMARK(BM_HullVsBox)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

/// A step right after the body's mesh was edited (a cut): the hull is rebuilt in it.
void BM_StepAfterMeshEdit(benchmark::State& state) {
  Log::SetStderr(false);
  Track track(0);
  for (auto _ : state) {
    track.mesh->NotifyChanged();
    Engine::Get().RunFrame(1.0f / 60.0f);
  }
  Log::SetStderr(true);
}
BENCHMARK(BM_StepAfterMeshEdit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
