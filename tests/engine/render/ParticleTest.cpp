/*
 * Steps a particle system in fixed frames of 1/60 s and checks counts, motion, budget and
 * geometry. Particles come from Play, which runs bursts and the emission rate over time, or from
 * Emit, which adds them directly. The tests set their parameters first and then advance time
 * through Frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using rendertest::RenderFixture;

namespace {

class Particles : public RenderFixture {
 protected:
  void SetUp() override {
    StartNull();
    // A fixed seed makes random choices repeat from run to run.
    Random::Seed(7);
    SceneObject* o = SceneObject::Create("Fx");
    ps = o->AddComponent<ParticleSystem>();
    // Nothing may start by itself, or the exact counts below would be off.
    ps->playOnAwake = false;
    // Ten seconds outlasts each test that keeps this value, so there a count changes only through
    // emission or clearing.
    ps->startLifetime = {10, 10};
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().RunFrame(1.0f / 60.0f);
  }
  ParticleSystem* ps = nullptr;
};

TEST_F(Particles, BurstsFireOncePerPlayAndAgainWhenLooping) {
  ps->duration = 0.5f;
  ps->bursts = {{0, 10}, {0.25f, 5}};
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 10) << "the burst at 0 fires in the first frame";
  Frames(30);  // past 0.5 s: the second burst and the end of a non-looping play
  EXPECT_EQ(ps->particleCount(), 15);
  EXPECT_FALSE(ps->isPlaying());
  Frames(30);
  EXPECT_EQ(ps->particleCount(), 15) << "no more bursts after the play";

  ps->Clear();
  ps->looping = true;
  ps->Play();
  // 61 frames are about 1.017 s. Loops start at 0, 0.5 and 1.0 and the second burst falls at 0.25
  // and 0.75, giving 30 + 10 = 40.
  Frames(61);  // a little over two loops
  EXPECT_EQ(ps->particleCount(), 3 * 10 + 2 * 5) << "bursts of three loop starts and two middles";
}

TEST_F(Particles, EmissionRateAddsParticlesOverTime) {
  ps->duration = 10;
  ps->emissionRate = 30;
  ps->Play();
  Frames(60);
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  ps->Stop();
  Frames(30);
  EXPECT_NEAR(ps->particleCount(), 30, 1) << "stopped: no more, live ones stay";
  // Plain Stop ends emission only; passing true also removes the live particles.
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, ParticlesDieAfterTheirLifetimeAndFall) {
  ps->startLifetime = {0.5f, 0.5f};
  ps->startSpeed = {0, 0};
  ps->gravityModifier = 1;
  ps->Emit(20);
  // 15 frames are 0.25 s, half the lifetime. The 16 that follow bring the age to about 0.517 s,
  // just past 0.5.
  Frames(15);
  ASSERT_EQ(ps->particleCount(), 20);
  EXPECT_LT(ps->particles()[0].position.y, -0.2f) << "fell under gravity";
  EXPECT_LT(ps->particles()[0].velocity.y, -2.0f);
  Frames(16);
  EXPECT_EQ(ps->particleCount(), 0);
}

// The particle budget follows the quality level: cheap phones draw fewer.
TEST_F(Particles, BudgetScalesWithTheQualityLevel) {
  // The budget is this maximum times the level's factor: 25, 100 and 150 mean 0.25, 1 and 1.5.
  // Emitting 1000 overshoots them all, so the count shows the cap.
  ps->maxParticles = 100;
  struct Row {
    int level;
    int budget;
  } rows[] = {{0, 25}, {3, 100}, {5, 150}};
  for (const Row& r : rows) {
    SCOPED_TRACE("quality level " + std::to_string(r.level));
    QualitySettings::SetQualityLevel(r.level, false);
    ps->Clear();
    ps->Emit(1000);
    EXPECT_EQ(ps->particleBudget(), r.budget);
    EXPECT_EQ(ps->particleCount(), r.budget);
  }
}

TEST_F(Particles, LocalSimulationMovesWithTheObject) {
  ps->simulationSpace = ParticleSimulationSpace::Local;
  ps->startSpeed = {0, 0};
  ps->gravityModifier = 0;
  ps->Emit(1);
  // The move comes after Emit, because only then do local and world simulation give different
  // positions.
  ps->transform().SetPosition({5, 0, 0});
  Frames(1);
  EXPECT_NEAR(ps->bounds().center.x, 5.0f, 1e-4f) << "local particles follow their object";
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->Clear();
  // The object still stands at x = 5 from the first half, so this particle is born there.
  ps->Emit(1);
  ps->transform().SetPosition({-5, 0, 0});
  Frames(1);
  EXPECT_NEAR(ps->bounds().center.x, 5.0f, 1e-4f) << "world particles stay where they were born";
}

TEST_F(Particles, ColourOverLifetimeFadesOut) {
  ps->startLifetime = {1, 1};
  ps->startSpeed = {0, 0};
  ps->gravityModifier = 0;
  ps->startColors = {Color(1, 0.5f, 0)};
  ps->Emit(1);
  DynamicGeometry geo;
  ViewInfo view;
  ps->BuildGeometry(view, geo);
  ASSERT_EQ(geo.vertices.size(), 4u);
  EXPECT_EQ(geo.vertices[0].color, glm::vec4(1, 0.5f, 0, 1));
  Frames(57);  // 0.95 of the lifetime
  // Starts from empty geometry, so the four vertices counted next belong to the second build.
  geo.Clear();
  ps->BuildGeometry(view, geo);
  ASSERT_EQ(geo.vertices.size(), 4u);
  EXPECT_LT(geo.vertices[0].color.a, 0.25f);
}

}  // namespace
