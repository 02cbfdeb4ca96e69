#pragma once
// Fixture and probes for the physics tests: a small scene, a component that records the
// contacts it hears about, and a generated fruit-like hull.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace physicstest {

struct ContactLog {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  std::string Joined() const {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
    return out;
  }
  void Clear() { lines.clear(); }
};

/// Records "who.trigger:other", "who.collision:other" and "who.collision2D:other".
class ContactProbe : public engine::Component {
 public:
  ContactProbe(ContactLog& log, std::string who) : log_(log), who_(std::move(who)) {}
  std::function<void(engine::Collider&)> onTrigger;
  std::function<void(engine::Collider2D&)> onCollision2D;

  void OnTriggerEnter(engine::Collider& other) override {
    log_.Add(who_ + ".trigger:" + other.sceneObject().name);
    if (onTrigger) onTrigger(other);
  }
  void OnCollisionEnter(engine::Collider& other) override { log_.Add(who_ + ".collision:" + other.sceneObject().name); }
  void OnCollisionEnter2D(engine::Collider2D& other) override {
    log_.Add(who_ + ".collision2D:" + other.sceneObject().name);
    if (onCollision2D) onCollision2D(other);
  }

 private:
  ContactLog& log_;
  std::string who_;
};

/// Points on a slightly lumpy ellipsoid (radii rx, ry, rz), all on or near its hull.
inline std::vector<glm::vec3> FruitPoints(int count, glm::vec3 radii) {
  std::vector<glm::vec3> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    const float r = std::sqrt(1 - y * y);
    const float phi = static_cast<float>(i) * 2.39996323f;
    const float bump = 1 + 0.05f * std::sin(3 * phi) * r;
    out.emplace_back(r * std::cos(phi) * bump * radii.x, y * radii.y, r * std::sin(phi) * bump * radii.z);
  }
  return out;
}

/// An engine with a physics system for one test; one RunFrames(1) is one fixed step.
class PhysicsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Create();
    physics = &engine::Engine::Get().AddSystem<engine::PhysicsSystem>();
  }
  void TearDown() override { engine::Engine::Shutdown(); }

  void Step(int steps = 1) { engine::Engine::Get().RunFrames(steps); }

  /// A box collider object at position, with a probe named after the object.
  engine::SceneObject* Box(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    o->AddComponent<ContactProbe>(log, name);
    return o;
  }

  /// A kinematic body with a convex hull collider (a trigger, as the runner's fruit).
  engine::SceneObject* HullBody(const std::string& name, glm::vec3 position, const std::vector<glm::vec3>& points) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->transform().SetPosition(position);
    o->AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto* hull = o->AddComponent<engine::MeshCollider>();
    hull->SetHullPoints(points);
    hull->isTrigger = true;
    o->AddComponent<ContactProbe>(log, name);
    return o;
  }

  static engine::Rigidbody* AddKinematicBody(engine::SceneObject* o) {
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->isKinematic = true;
    return rb;
  }

  engine::PhysicsSystem* physics = nullptr;
  ContactLog log;
};

}  // namespace physicstest
