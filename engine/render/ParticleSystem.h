#pragma once
// [SECTION] ParticleSystem: small CPU particles for confetti, fireworks and juice splashes.
//
// Particles leave along the object's +y within spreadAngle, fall with gravity, shrink or grow
// with sizeOverLifetime and take colorOverLifetime (fading out by default). Simulated in
// LateUpdate with scaled game time; drawn as camera-facing quads.

#include <memory>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/mesh/Bounds.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"
#include "engine/templates/Field.h"

namespace engine {

/// count particles at time seconds after Play (again every loop).
struct ParticleBurst {
  float time = 0;  // seconds after the start of the play
  int count = 10;
};

/// World: particles stay where they were born when the object moves; Local: they move with it.
enum class ParticleSimulationSpace { Local, World };

/// A particle's state (world or local space, as the system simulates).
struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};  // units per second
  float age = 0;             // seconds
  float lifetime = 1;        // seconds
  float size = 0.1f;         // start size, world units (full width)
  glm::vec4 color{1.0f};     // start colour
  float rotation = 0;        // degrees in the screen plane
  float angularVelocity = 0; // degrees per second
};

/// Emits, simulates and draws particles; the emission starts with Play (or playOnAwake).
class ParticleSystem : public Component {
 public:
  float duration = 1;                    // seconds of one play
  bool looping = false;
  bool playOnAwake = true;               // plays when first enabled
  glm::vec2 startLifetime{0.8f, 1.2f};   // seconds, random in [x, y]
  glm::vec2 startSpeed{2.0f, 4.0f};      // units per second
  glm::vec2 startSize{0.08f, 0.16f};     // world units
  std::vector<Color> startColors;        // picked at random per particle; empty = white
  glm::vec2 startRotationSpeed{0, 0};    // degrees per second, random in [x, y] (confetti spin)
  float spreadAngle = 30;                // degrees from the emission axis (object +y)
  float shapeRadius = 0;                 // start positions inside a sphere of this radius
  float gravityModifier = 1;             // times 9.81 down
  float drag = 0;                        // velocity lost per second (fraction)
  float emissionRate = 0;                // particles per second while playing
  std::vector<ParticleBurst> bursts;
  AnimationCurve sizeOverLifetime;       // times start size; constant 1
  Gradient colorOverLifetime;            // times start colour; opaque, fading out at the end
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
  int maxParticles = 500;                // times the quality level's particle budget
  std::shared_ptr<Material> material;    // nullptr: the renderer's default "particle" material

  /// Defaults: white particles fading out over the last 30 % of their life.
  ParticleSystem();

  /// Starts (or restarts) a play: bursts and emission from time 0.
  void Play();
  /// Stops emitting; live particles finish unless clear.
  void Stop(bool clear = false);
  /// Removes every particle.
  void Clear();
  /// Emits count particles now (within the budget), playing or not.
  void Emit(int count);
  /// True while a play emits (false after a non-looping play's duration or Stop).
  bool isPlaying() const { return playing_; }
  /// Playing or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  /// Live particles now.
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// maxParticles scaled by the quality level (at least 1 when maxParticles > 0).
  int particleBudget() const;
  /// The live particles (in the simulation space).
  const std::vector<Particle>& particles() const { return particles_; }
  /// Seconds into the current play.
  float playTime() const { return time_; }
  /// Advances the simulation by dt seconds (LateUpdate calls it with Time::deltaTime).
  void Simulate(float dt);
  /// Appends the quads facing view; returns the index count added.
  uint32_t BuildGeometry(const ViewInfo& view, DynamicGeometry& out) const;
  /// World box around the particles.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  static constexpr auto Fields = std::tuple{
      Field("duration", &ParticleSystem::duration),
      Field("looping", &ParticleSystem::looping),
      Field("playOnAwake", &ParticleSystem::playOnAwake),
      Field("startLifetime", &ParticleSystem::startLifetime),
      Field("startSpeed", &ParticleSystem::startSpeed),
      Field("startSize", &ParticleSystem::startSize),
      Field("startColors", &ParticleSystem::startColors),
      Field("startRotationSpeed", &ParticleSystem::startRotationSpeed),
      Field("spreadAngle", &ParticleSystem::spreadAngle),
      Field("shapeRadius", &ParticleSystem::shapeRadius),
      Field("gravityModifier", &ParticleSystem::gravityModifier),
      Field("drag", &ParticleSystem::drag),
      Field("emissionRate", &ParticleSystem::emissionRate),
      Field("bursts", &ParticleSystem::bursts),
      Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime),
      Field("colorOverLifetime", &ParticleSystem::colorOverLifetime),
      Field("simulationSpace", &ParticleSystem::simulationSpace),
      Field("maxParticles", &ParticleSystem::maxParticles),
      Field("material", &ParticleSystem::material)};

 private:
  glm::vec3 WorldPosition(const Particle& p) const;

  std::vector<Particle> particles_;
  float time_ = 0;            // seconds into the play
  float emitDebt_ = 0;        // fractional particles owed by emissionRate
  bool playing_ = false;
  bool autoPlayed_ = false;   // playOnAwake already happened
};

}  // namespace engine
