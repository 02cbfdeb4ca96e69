/*
 * Emits and moves particles on the CPU and turns them into camera-facing quads. LateUpdate passes
 * the frame time to Simulate, which advances and removes the existing particles, then counts what
 * bursts and rate owe and calls Emit, so new particles first move in the next step. Positions stay
 * in the simulation space chosen at emission, and WorldPosition converts them for bounds and
 * geometry.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/detail/RenderList.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

float RandomIn(const glm::vec2& range) {
  // Takes the two ends in either order; equal ends return the value without drawing a random
  // number.
  return range.x == range.y ? range.x : Random::Range(std::min(range.x, range.y), std::max(range.x, range.y));
}

}  // namespace

ParticleSystem::ParticleSystem() {
  colorOverLifetime.SetKeys({{Color::White(), 0.0f}, {Color::White(), 1.0f}}, {{1, 0}, {1, 0.7f}, {0, 1}});
}

void ParticleSystem::OnEnable() {
  detail::RenderList<ParticleSystem>::Add(this);
  // Autoplay happens once per component. Enabling it again does not restart the play, and
  // particles left from before carry on.
  if (playOnAwake && !autoPlayed_) {
    autoPlayed_ = true;
    Play();
  }
}

void ParticleSystem::OnDisable() { detail::RenderList<ParticleSystem>::Remove(this); }

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }

void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
  emitDebt_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

int ParticleSystem::particleBudget() const {
  if (maxParticles <= 0) return 0;
  // Rounds to the nearest count: 500 at a budget of 0.25 gives 125, while 1 at 0.25 rounds to 0
  // and is lifted to 1.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(maxParticles) * QualitySettings::particleBudget())));
}

void ParticleSystem::Emit(int count) {
  const int room = particleBudget() - particleCount();
  // If the budget drops below the live count, room is negative and nothing is emitted; live
  // particles are not removed to fit.
  count = std::min(count, room);
  if (count <= 0) return;
  const Transform& t = transform();
  // At 0 degrees every particle leaves along +y; at 180 the cosine spans 1 to -1 and covers the
  // whole sphere.
  const float cosSpread = std::cos(glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f)));
  for (int i = 0; i < count; ++i) {
    Particle p;
    // Uniform over the spherical cap around +y.
    const float cosT = 1.0f - Random::Value01() * (1.0f - cosSpread);
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = Random::Value01() * glm::two_pi<float>();
    const glm::vec3 dir(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
    const glm::vec3 offset = shapeRadius > 0 ? Random::InsideUnitSphere() * shapeRadius : glm::vec3(0.0f);
    const float speed = RandomIn(startSpeed);
    if (simulationSpace == ParticleSimulationSpace::World) {
      p.position = t.TransformPoint(offset);
      // Only the rotation is applied to the velocity, so the object's scale does not change the
      // speed.
      p.velocity = t.rotation() * dir * speed;
    } else {
      p.position = offset;
      p.velocity = dir * speed;
    }
    // The floor keeps the division by lifetime in BuildGeometry away from zero.
    p.lifetime = std::max(RandomIn(startLifetime), 1e-3f);
    p.size = RandomIn(startSize);
    p.color = startColors.empty()
                  ? glm::vec4(1.0f)
                  : startColors[static_cast<size_t>(Random::Range(0, static_cast<int>(startColors.size())))].vec4();
    p.rotation = Random::Value01() * 360.0f;
    p.angularVelocity = RandomIn(startRotationSpeed) * (Random::Value01() < 0.5f ? -1.0f : 1.0f);
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  glm::vec3 gravity(0, -kGravity * gravityModifier, 0);
  // Local velocities use the object's axes, so world down is rotated into them, anew each step
  // because the object may turn.
  if (simulationSpace == ParticleSimulationSpace::Local) gravity = glm::inverse(transform().rotation()) * gravity;
  // A drag of 0.5 over 0.1 s keeps 0.95 of the velocity; the floor at 0 stops a large step from
  // reversing it.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  }
  // Expired particles go before emission, which frees their budget for new ones in the same step.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  // Live particles have already moved above, so they finish their lives after a stop.
  if (!playing_) return;

  // Bursts whose time falls in (start, end], walking across loop boundaries.
  const float length = std::max(duration, 1e-3f);
  float start = time_;
  float remaining = dt;
  int burstCount = 0;
  float emitting = 0;  // seconds of emission this step
  // Each pass covers one stretch up to the loop end. Looping with duration 1, time 0.9 and dt 0.3
  // covers 0.9 to 1, then 0 to 0.2, and leaves time_ at 0.2.
  while (true) {
    const float end = std::min(start + remaining, length);
    for (const ParticleBurst& b : bursts) {
      // The strict comparison with start would shut out a burst at time 0, so this lets it through
      // when a pass begins at 0.
      const bool first = start == 0.0f && b.time == 0.0f;
      if ((b.time > start || first) && b.time <= end) burstCount += b.count;
    }
    emitting += end - start;
    remaining -= end - start;
    if (end < length) {
      time_ = end;
      break;
    }
    if (!looping) {
      time_ = length;
      playing_ = false;
      break;
    }
    start = 0;
    time_ = 0;
    // A step that ends exactly on the loop end leaves the bursts at time 0 to the next step.
    if (remaining <= 0) break;
  }
  // The fraction is carried over: rate 10 with steps of 0.25 s owes 2.5, emits 2, then reaches 3
  // and emits 3.
  emitDebt_ += std::max(emissionRate, 0.0f) * emitting;
  const int fromRate = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(fromRate);
  // Particles refused for lack of budget are dropped, since the debt was already reduced.
  Emit(burstCount + fromRate);
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == ParticleSimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return Bounds{transform().position(), glm::vec3(0.0f)};
  glm::vec3 lo(1e30f), hi(-1e30f);
  float maxSize = 0;
  for (const Particle& p : particles_) {
    const glm::vec3 w = WorldPosition(p);
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
    maxSize = std::max(maxSize, p.size);
  }
  return Bounds::FromMinMax(lo - glm::vec3(maxSize), hi + glm::vec3(maxSize));
}

uint32_t ParticleSystem::BuildGeometry(const ViewInfo& view, DynamicGeometry& out) const {
  uint32_t added = 0;
  for (const Particle& p : particles_) {
    const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const float size = p.size * sizeOverLifetime.Evaluate(life);
    const glm::vec4 color = p.color * colorOverLifetime.Evaluate(life).vec4();
    // Invisible particles add no vertices or indices, so the result can be less than six per live
    // particle.
    if (size <= 0 || color.a <= 0) continue;
    const float a = glm::radians(p.rotation);
    // Half the size goes into both factors, so ax and ay reach from the centre to the edges of the
    // rotated quad.
    const float c = std::cos(a) * size * 0.5f, s = std::sin(a) * size * 0.5f;
    const glm::vec3 ax = view.right * c + view.up * s;
    const glm::vec3 ay = -view.right * s + view.up * c;
    const glm::vec3 center = WorldPosition(p);
    const glm::vec3 n = -view.forward;
    // Taken before the pushes because out may already hold other geometry, and the indices count
    // from the start of the shared vertex list.
    const auto base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.push_back({center - ax - ay, n, {0, 1}, color});
    out.vertices.push_back({center + ax - ay, n, {1, 1}, color});
    out.vertices.push_back({center + ax + ay, n, {1, 0}, color});
    out.vertices.push_back({center - ax + ay, n, {0, 0}, color});
    for (uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) out.indices.push_back(base + k);
    added += 6;
  }
  return added;
}

}  // namespace engine
