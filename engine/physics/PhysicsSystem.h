#pragma once
// [SECTION] PhysicsSystem: the fixed-step physics of the engine.
//
// Each fixed step (after every component's FixedUpdate): non-kinematic bodies move; every
// collider takes its object's current pose; the broadphase and the narrowphase find the pairs
// that overlap now, and those that met somewhere between the last pose and the new one (moves
// are swept, so a thin trigger is not skipped at speed); the pairs that began are reported
// after the step, so that handlers may destroy or move anything.
//
// Contact rules:
// - a pair needs at least one side that belongs to a Rigidbody (Rigidbody2D in 2D); two
//   colliders of the same body never pair;
// - a pair reports once when its overlap begins, and also when the two met and parted within
//   one step; it ends when they no longer overlap at a step, or at once when either collider
//   is disabled, destroyed or its object deactivated; a later overlap reports again;
// - "overlap" means distance <= 0 with no margin: a near miss of any size is no contact;
// - a collider's first step tests it where it is, never swept from an earlier place; moves
//   longer than maxSweepDistance, and moves after MarkTeleported, are not swept either;
// - reports: OnTriggerEnter(other) when either side is a trigger, else OnCollisionEnter(other);
//   OnCollisionEnter2D(other) for non-trigger 2D pairs (2D trigger pairs report nothing);
// - a report goes to every live component (enabled or not, so that a handler may enable one)
//   of both colliders' objects, and of their bodies' objects when a collider sits on a child
//   of its body; the side of the collider that joined first hears it first, and the pairs of
//   one step come in that order too;
// - a queued report is dropped if a handler removed, disabled or deactivated either collider
//   before its turn (moving them does not cancel it); once a report has started, it reaches
//   both sides even if a handler destroys one (its destroyed components are skipped).

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

namespace detail {
class ContactWorld;
struct BeganPair;
}  // namespace detail

class Collider;
class Collider2D;
class Component;
class Rigidbody;
class Rigidbody2D;
class SceneObject;

/// Owns the contact worlds (3D and 2D) and runs the step. One per engine.
class PhysicsSystem final : public System {
 public:
  /// A system with empty worlds; add it once per engine (Instance() does when needed).
  PhysicsSystem();
  ~PhysicsSystem() override;

  /// The engine's physics system (added to the engine on first use).
  static PhysicsSystem& Instance();
  /// The engine's physics system, or nullptr when there is no engine or no physics system yet.
  static PhysicsSystem* Find();

  glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // units/s², pulls 3D bodies that use gravity
  glm::vec2 gravity2D{0.0f, -9.81f};      // units/s², times each 2D body's gravityScale
  float maxSweepDistance = 2.0f;          // units per step; a longer move is a teleport, not swept

  /// One step of dt seconds: moves bodies, finds the pairs that began, then reports them.
  void OnFixedStep(float dt) override;

  /// The colliders on object and its children are tested at their new pose only in the next
  /// step, not swept from where they were (respawns, pooled objects moved elsewhere).
  void MarkTeleported(SceneObject& object);

  /// True while the two colliders form a pair (from the step that began it until it ends).
  bool IsTouching(const Collider& a, const Collider& b) const;
  bool IsTouching(const Collider2D& a, const Collider2D& b) const;
  /// Pairs that currently overlap, 3D and 2D.
  size_t pairCount() const;
  size_t pairCount2D() const;
  /// Colliders taking part, 3D and 2D.
  size_t colliderCount() const;
  size_t colliderCount2D() const;

  /// Called by a collider's enable hook: it takes part from the next step (tested at its pose
  /// then, not swept from anywhere). Adding twice is harmless.
  void AddCollider(Collider& collider);
  /// Called by a collider's disable hook: ends its pairs at once. Removing twice is harmless.
  void RemoveCollider(Collider& collider);
  /// The same for 2D colliders.
  void AddCollider(Collider2D& collider);
  void RemoveCollider(Collider2D& collider);
  /// Called by a body's enable and disable hooks: it is integrated, and colliders on it and
  /// its children move with it, from the next step.
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  /// The same for 2D bodies.
  void AddBody(Rigidbody2D& body);
  void RemoveBody(Rigidbody2D& body);

 private:
  struct Event {
    Ref<Component> a;  // Collider or Collider2D
    Ref<Component> b;
    uint64_t serialA = 0;  // their entries when the pair began; a collider that left since
    uint64_t serialB = 0;  // (even if it came back) no longer has the pair
    bool trigger = false;
    bool is2D = false;
  };

  void Sync3D();
  void Sync2D();
  void QueueEvents(const std::vector<detail::BeganPair>& began, bool is2D);
  void Deliver(const Event& event);
  template <class ColliderT>
  bool StillInPair(detail::ContactWorld& world, const Component& c, uint64_t serial) const;

  std::unique_ptr<detail::ContactWorld> world_;    // 3D colliders
  std::unique_ptr<detail::ContactWorld> world2D_;  // 2D colliders
  std::vector<Ref<Rigidbody>> bodies_;
  std::vector<Ref<Rigidbody2D>> bodies2D_;
  std::vector<Event> events_;
};

}  // namespace engine
