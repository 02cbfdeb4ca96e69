// Bodies that the step moves: gravity, the four force modes, kinematic bodies, bad mass.

#include "PhysicsTestSupport.h"

#include "engine/core/Log.h"

using namespace engine;
using namespace physicstest;

namespace {

constexpr float kDt = 1.0f / 60.0f;

using Bodies = PhysicsFixture;

Rigidbody* FreeBody(float mass, bool gravity) {
  SceneObject* o = SceneObject::Create("free");
  auto* rb = o->AddComponent<Rigidbody>();
  rb->mass = mass;
  rb->useGravity = gravity;
  return rb;
}

TEST_F(Bodies, GravityOnOrOff) {
  Rigidbody* falling = FreeBody(1, true);
  Rigidbody* floating = FreeBody(1, false);
  Rigidbody* kinematic = FreeBody(1, true);
  kinematic->isKinematic = true;
  const int steps = 30;
  Step(steps);
  // Semi-implicit Euler: v_n = n g dt, y_n = g dt^2 n (n + 1) / 2.
  EXPECT_NEAR(falling->velocity.y, -9.81f * kDt * steps, 1e-4f);
  EXPECT_NEAR(falling->transform().position().y, -9.81f * kDt * kDt * steps * (steps + 1) / 2, 1e-4f);
  EXPECT_EQ(floating->velocity, glm::vec3(0.0f));
  EXPECT_EQ(floating->transform().position(), glm::vec3(0.0f));
  EXPECT_EQ(kinematic->transform().position(), glm::vec3(0.0f));
  // A changed gravity takes effect at the next step.
  physics->gravity = {0, 0, 0};
  const glm::vec3 v = falling->velocity;
  Step();
  EXPECT_EQ(falling->velocity, v);
}

TEST_F(Bodies, ForceModes) {
  // One AddForce of (4, 0, 0) on a 2 kg body without gravity, then two steps.
  struct Row {
    ForceMode mode;
    float wantVelocity;
    const char* why;
  };
  const Row rows[] = {
      {ForceMode::Force, 4.0f / 2 * kDt, "divided by mass, over one step"},
      {ForceMode::Acceleration, 4.0f * kDt, "over one step, mass ignored"},
      {ForceMode::Impulse, 4.0f / 2, "at once, divided by mass"},
      {ForceMode::VelocityChange, 4.0f, "at once, mass ignored"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    Rigidbody* rb = FreeBody(2, false);
    rb->AddForce({4, 0, 0}, r.mode);
    EXPECT_EQ(rb->velocity, glm::vec3(0.0f));  // applied by the step, not by the call
    Step();
    EXPECT_NEAR(rb->velocity.x, r.wantVelocity, 1e-6f);
    EXPECT_NEAR(rb->transform().position().x, r.wantVelocity * kDt, 1e-6f);
    Step();  // a force lasts one step only
    EXPECT_NEAR(rb->velocity.x, r.wantVelocity, 1e-6f);
    EXPECT_NEAR(rb->transform().position().x, 2 * r.wantVelocity * kDt, 1e-6f);
    Destroy(&rb->sceneObject());
  }
}

TEST_F(Bodies, KinematicBodiesIgnoreForces) {
  Rigidbody* rb = FreeBody(1, true);
  rb->isKinematic = true;
  rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  Step();
  rb->isKinematic = false;  // nothing was kept for later either
  rb->useGravity = false;
  Step();
  EXPECT_EQ(rb->velocity, glm::vec3(0.0f));
  EXPECT_EQ(rb->transform().position(), glm::vec3(0.0f));
}

TEST_F(Bodies, BadMassIsLoggedAndReadAsOne) {
  std::vector<std::string> errors;
  const int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  });
  Rigidbody* rb = FreeBody(0, false);
  rb->AddForce({3, 0, 0}, ForceMode::Impulse);
  rb->AddForce({3, 0, 0}, ForceMode::Impulse);
  Step();
  Log::RemoveSink(sink);
  EXPECT_NEAR(rb->velocity.x, 6.0f, 1e-6f);
  ASSERT_EQ(errors.size(), 1u);  // once per body, not per call
  EXPECT_NE(errors[0].find("Rigidbody on free: mass 0"), std::string::npos) << errors[0];
}

TEST_F(Bodies, FallingBodyReportsTheFloorOnce) {
  // No collision response: the body passes through, but the contact reports once on the way.
  Rigidbody* rb = FreeBody(1, true);
  rb->transform().SetPosition({0, 1, 0});
  rb->sceneObject().name = "ball";
  auto* box = rb->sceneObject().AddComponent<BoxCollider>();
  box->size = glm::vec3(0.2f);
  rb->sceneObject().AddComponent<ContactProbe>(log, "ball");
  Box("floor", {0, 0, 0}, {4, 0.05f, 4}, false);
  Step(90);
  EXPECT_EQ(log.Joined(), "ball.collision:floor floor.collision:ball");
  EXPECT_LT(rb->transform().position().y, -1.0f);
}

}  // namespace
