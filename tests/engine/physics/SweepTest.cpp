// Fast movers: a thin trigger is never skipped between two steps, and sweeps do not invent contacts.

#include "PhysicsTestSupport.h"

#include "engine/core/Time.h"

using namespace engine;
using namespace physicstest;

namespace {

constexpr float kStep = 1.0f / 60.0f;

/// Moves its object by code in FixedUpdate, as the runner moves its kinematic body.
class Mover : public Component {
 public:
  glm::vec3 velocity{0.0f};  // units/s
  glm::vec3 spin{0.0f};      // degrees/s about the object's own axes
  void FixedUpdate() override {
    transform().SetPosition(transform().position() + velocity * Time::deltaTime());
    if (spin != glm::vec3(0.0f)) transform().Rotate(spin * Time::deltaTime());
  }
};

class Sweeps : public PhysicsFixture {
 protected:
  /// Runs a small body (0.1 thick along z) from z = start through a gate 0.1 deep at z = 0 and
  /// returns how many times the gate heard it enter.
  int RunThroughGate(float speed, float start, glm::vec3 radii, glm::vec3 spin) {
    SceneObject* body = HullBody("body", {0, 0, start}, FruitPoints(60, radii));
    SceneObject* gate = Box("gate", {0, 0, 0}, {2, 2, 0.1f}, true);
    Step();  // physics sees both at rest first: a collider's first step is never swept
    auto* mover = body->AddComponent<Mover>();
    mover->velocity = {0, 0, speed};
    mover->spin = spin;
    log.Clear();
    const int steps = static_cast<int>((1.0f - start) / (speed * kStep)) + 2;
    Step(steps);
    int enters = 0;
    for (const auto& l : log.lines) enters += l == "gate.trigger:body";
    Destroy(body);
    Destroy(gate);
    Step();
    return enters;
  }
};

TEST_F(Sweeps, ThinGateIsNeverSkippedAtSpeed) {
  struct Speed {
    float unitsPerSecond;
    const char* why;
  };
  const Speed speeds[] = {
      {5, "slow: discrete steps would catch it too"},
      {12, "a step longer than body and gate together"},
      {20, "the fastest level's usual speed"},
      {25, "the highest speed of any level, 0.42 units a step"},
      {110, "just under the teleport distance, 1.8 units a step"},
  };
  // Where the body starts within a step's travel, so that the gate falls at every phase of a step.
  const float phases[] = {0.0f, 0.13f, 0.25f, 0.5f, 0.61f, 0.77f, 0.93f, 0.999f};
  struct Shape {
    glm::vec3 radii;
    glm::vec3 spin;
    bool once;  // false: a tumbling body may truly leave and re-enter the gate as it turns
    const char* why;
  };
  const Shape shapes[] = {
      {glm::vec3(0.05f), glm::vec3(0.0f), true, "small round body, no rotation"},
      {{0.05f, 0.3f, 0.05f}, {600, 0, 0}, false, "long body tumbling 10 degrees a step"},
  };
  for (const Shape& shape : shapes) {
    for (const Speed& s : speeds) {
      for (float phase : phases) {
        SCOPED_TRACE(std::string(shape.why) + ", " + s.why + ", phase " + std::to_string(phase));
        const float start = -1.0f - phase * s.unitsPerSecond * kStep;
        const int enters = RunThroughGate(s.unitsPerSecond, start, shape.radii, shape.spin);
        if (shape.once) {
          EXPECT_EQ(enters, 1);
        } else {
          EXPECT_GE(enters, 1);
        }
      }
    }
  }
}

TEST_F(Sweeps, WithoutSweepsTheSameRunsMissTheGate) {
  // The control for the table above: treating every move as a teleport (no sweep) loses the
  // gate at these speeds for some phases, so the table does exercise tunnelling.
  physics->maxSweepDistance = 0;
  int missed = 0;
  for (float phase : {0.0f, 0.25f, 0.5f, 0.75f}) {
    const float start = -1.0f - phase * 25 * kStep;
    missed += RunThroughGate(25, start, glm::vec3(0.05f), glm::vec3(0.0f)) == 0;
  }
  EXPECT_GT(missed, 0);
}

TEST_F(Sweeps, FastBodyPassingBesideTheGateIsNoContact) {
  // The body skims past the gate's edge 0.01 units away at full speed.
  SceneObject* body = HullBody("body", {0, 0, -2}, FruitPoints(60, glm::vec3(0.05f)));
  body->AddComponent<Mover>()->velocity = {0, 0, 25};
  const float bodyRight = body->GetComponent<MeshCollider>()->bounds().Max().x;
  Box("gate", {bodyRight + 0.01f + 1.0f, 0, 0}, {2, 2, 0.1f}, true);
  Step(20);
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
}

TEST_F(Sweeps, MovingGateIsSweptAgainstAStillBody) {
  // Only relative motion matters: a gate without a body rushing past a resting one.
  HullBody("body", {0, 0, 0}, FruitPoints(60, glm::vec3(0.05f)));
  SceneObject* gate = Box("gate", {0, 0, 1.1f}, {2, 2, 0.1f}, true);
  gate->AddComponent<Mover>()->velocity = {0, 0, -25};
  Step(10);
  EXPECT_EQ(log.Joined(), "body.trigger:gate gate.trigger:body");
}

TEST_F(Sweeps, TwoMoversCrossingAtDifferentTimesDoNotMeet) {
  // Both paths cross the origin within one step, but at different moments of it: their swept
  // volumes intersect, their bodies never do. At the same moment they do meet.
  struct Row {
    float lateStart;  // where the second body starts on its way up
    bool meet;
    const char* why;
  };
  const Row rows[] = {
      {-0.9f, true, "both at the origin mid-step"},
      {-0.4f, false, "the second passes the origin a quarter step early"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    SceneObject* a = HullBody("a", {-0.9f, 0, 0}, FruitPoints(60, glm::vec3(0.05f)));
    SceneObject* b = HullBody("b", {0, r.lateStart, 0}, FruitPoints(60, glm::vec3(0.05f)));
    Step();  // both settle, far apart
    log.Clear();
    a->transform().SetPosition({0.9f, 0, 0});
    b->transform().SetPosition({0, r.lateStart + 1.8f, 0});
    Step();
    EXPECT_EQ(!log.lines.empty(), r.meet) << log.Joined();
    Destroy(a);
    Destroy(b);
    Step();
  }
}

TEST_F(Sweeps, TeleportsAreNotSwept) {
  struct Row {
    float jump;
    bool mark;
    bool reported;
    const char* why;
  };
  const Row rows[] = {
      {1.0f, false, true, "a plain one-step move across the gate is swept"},
      {1.0f, true, false, "MarkTeleported: tested at the new pose only"},
      {10.0f, false, false, "beyond maxSweepDistance: a teleport"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    SceneObject* body = HullBody("body", {0, 0, -0.5f}, FruitPoints(60, glm::vec3(0.05f)));
    SceneObject* gate = Box("gate", {0, 0, 0}, {2, 2, 0.1f}, true);
    Step();
    log.Clear();
    body->transform().SetPosition({0, 0, r.jump - 0.5f});
    if (r.mark) physics->MarkTeleported(*body);
    Step();
    EXPECT_EQ(!log.lines.empty(), r.reported) << log.Joined();
    Destroy(body);
    Destroy(gate);
    Step();
  }
}

}  // namespace
