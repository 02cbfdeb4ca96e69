/*
 * Runs one physics step and reports its new contacts. Enabled colliders hold entries in one of two
 * separate contact worlds, and enabled bodies sit in two lists. A step integrates the bodies,
 * brings the shape, trigger flag and owning body of each live entry up to date, lets each world
 * find the pairs that began, and queues them as events. Delivery comes last, since handlers may
 * change the scene, and each event is checked again before its handlers are called. The 3D and 2D
 * paths run the same way and share only the event queue.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/ContactWorld.h"

namespace engine {
namespace {

using Owners = std::vector<std::pair<const SceneObject*, ObjectId>>;

// The body a collider moves with: the nearest object up the tree that carries a live body.
ObjectId OwnerOf(const Transform& t, const Owners& owners) {
  // With no live bodies the walk up the tree is skipped; the empty id returned here and at the end
  // means that the collider has no body.
  if (owners.empty()) return {};
  for (const Transform* p = &t; p; p = p->parent()) {
    for (const auto& [object, body] : owners) {
      if (object == &p->sceneObject()) return body;
    }
  }
  return {};
}

// Drops bodies that are gone or disabled from the list itself, then pairs each remaining body's
// object with its id. A dropped body comes back through AddBody when it is enabled again.
template <class Body>
Owners LiveOwners(std::vector<Ref<Body>>& bodies) {
  std::erase_if(bodies, [](const Ref<Body>& b) { return !b || !b->isActiveAndEnabled(); });
  Owners owners;
  owners.reserve(bodies.size());
  for (const Ref<Body>& b : bodies) owners.emplace_back(&b->sceneObject(), b->id());
  return owners;
}

template <class Body>
void AddOnce(std::vector<Ref<Body>>& bodies, Body& body) {
  // Keeps the list free of duplicates; a body listed twice would be integrated twice in one step.
  if (std::find(bodies.begin(), bodies.end(), Ref<Body>(&body)) == bodies.end()) bodies.emplace_back(&body);
}

template <class Body>
void RemoveFrom(std::vector<Ref<Body>>& bodies, Body& body) {
  const Ref<Body> ref(&body);
  std::erase_if(bodies, [&](const Ref<Body>& b) { return b == ref; });
}

// The objects that hear about a collider's contacts: its own and, when it sits on a child of
// its body, the body's.
template <class ColliderT>
std::vector<Ref<SceneObject>> Listeners(const ColliderT& collider) {
  std::vector<Ref<SceneObject>> out{Ref<SceneObject>(&collider.sceneObject())};
  // A body on the collider's own object adds nothing: that object is already listed, and its
  // components would hear the same contact twice.
  if (auto* body = collider.attachedRigidbody(); body && &body->sceneObject() != &collider.sceneObject()) {
    out.emplace_back(&body->sceneObject());
  }
  return out;
}

template <class Fn>
void ForEachLiveComponent(const std::vector<Ref<SceneObject>>& objects, Fn&& fn) {
  for (const Ref<SceneObject>& ref : objects) {
    SceneObject* object = ref.get();
    if (!object) continue;
    // Handlers may add or destroy components of this object; walk the ones there were.
    std::vector<Ref<Component>> components;
    components.reserve(object->components().size());
    for (const auto& c : object->components()) components.emplace_back(c.get());
    for (const Ref<Component>& c : components) {
      // Each reference is resolved just before its call, because an earlier handler may have
      // destroyed that component or deactivated its object.
      if (Component* live = c.get(); live && live->sceneObjectActive()) fn(*live);
    }
  }
}

}  // namespace

PhysicsSystem::PhysicsSystem()
    : world_(std::make_unique<detail::ContactWorld>()), world2D_(std::make_unique<detail::ContactWorld>()) {}

// Defined here, where ContactWorld is a complete type, because unique_ptr needs that to delete the
// worlds.
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Instance() {
  Engine& e = Engine::Get();
  if (auto* s = e.GetSystem<PhysicsSystem>()) return *s;
  return e.AddSystem<PhysicsSystem>();
}

PhysicsSystem* PhysicsSystem::Find() { return Engine::Exists() ? Engine::Get().GetSystem<PhysicsSystem>() : nullptr; }

void PhysicsSystem::AddCollider(Collider& collider) {
  // A collider that already has an entry keeps it, and with it the serial that queued events are
  // checked against.
  if (!world_->Find(collider.slot_, collider.id())) collider.slot_ = world_->Add(collider.id());
}

void PhysicsSystem::RemoveCollider(Collider& collider) {
  world_->Remove(collider.slot_, collider.id());
  collider.slot_ = UINT32_MAX;
}

void PhysicsSystem::AddCollider(Collider2D& collider) {
  if (!world2D_->Find(collider.slot_, collider.id())) collider.slot_ = world2D_->Add(collider.id());
}

void PhysicsSystem::RemoveCollider(Collider2D& collider) {
  world2D_->Remove(collider.slot_, collider.id());
  collider.slot_ = UINT32_MAX;
}

void PhysicsSystem::AddBody(Rigidbody& body) { AddOnce(bodies_, body); }
void PhysicsSystem::RemoveBody(Rigidbody& body) { RemoveFrom(bodies_, body); }
void PhysicsSystem::AddBody(Rigidbody2D& body) { AddOnce(bodies2D_, body); }
void PhysicsSystem::RemoveBody(Rigidbody2D& body) { RemoveFrom(bodies2D_, body); }

bool PhysicsSystem::IsTouching(const Collider& a, const Collider& b) const { return world_->IsTouching(a.id(), b.id()); }

bool PhysicsSystem::IsTouching(const Collider2D& a, const Collider2D& b) const {
  return world2D_->IsTouching(a.id(), b.id());
}

size_t PhysicsSystem::pairCount() const { return world_->pairCount(); }
size_t PhysicsSystem::pairCount2D() const { return world2D_->pairCount(); }
size_t PhysicsSystem::colliderCount() const { return world_->colliderCount(); }
size_t PhysicsSystem::colliderCount2D() const { return world2D_->colliderCount(); }

void PhysicsSystem::MarkTeleported(SceneObject& object) {
  std::vector<Collider*> colliders;
  object.GetComponentsInChildren(colliders, true);
  for (Collider* c : colliders) {
    if (auto* e = world_->Find(c->slot_, c->id())) e->teleported = true;
  }
  std::vector<Collider2D*> colliders2D;
  object.GetComponentsInChildren(colliders2D, true);
  for (Collider2D* c : colliders2D) {
    if (auto* e = world2D_->Find(c->slot_, c->id())) e->teleported = true;
  }
}

void PhysicsSystem::Sync3D() {
  const Owners owners = LiveOwners(bodies_);
  for (uint32_t s = 0; s < world_->slotCount(); ++s) {
    detail::ContactWorld::Entry& e = world_->at(s);
    if (!e.used) continue;
    // world_ gets its ids only from AddCollider(Collider&), which is what makes this downcast
    // valid.
    auto* c = static_cast<Collider*>(ObjectTable::Resolve(e.collider));
    if (!c || !c->isActiveAndEnabled()) {
      world_->Remove(s, e.collider);  // gone without its disable hook (should not happen)
      continue;
    }
    c->SyncShape(e.slot);
    e.isTrigger = c->isTrigger;
    // The owner is looked up anew at every step, so reparenting a collider or disabling a body
    // takes effect here without any notice to the system.
    e.body = OwnerOf(c->transform(), owners);
  }
}

void PhysicsSystem::Sync2D() {
  const Owners owners = LiveOwners(bodies2D_);
  for (uint32_t s = 0; s < world2D_->slotCount(); ++s) {
    detail::ContactWorld::Entry& e = world2D_->at(s);
    if (!e.used) continue;
    auto* c = static_cast<Collider2D*>(ObjectTable::Resolve(e.collider));
    if (!c || !c->isActiveAndEnabled()) {
      world2D_->Remove(s, e.collider);
      continue;
    }
    c->SyncShape(e.slot);
    e.isTrigger = c->isTrigger;
    e.body = OwnerOf(c->transform(), owners);
  }
}

void PhysicsSystem::QueueEvents(const std::vector<detail::BeganPair>& began, bool is2D) {
  for (const detail::BeganPair& p : began) {
    if (is2D && p.trigger) continue;  // no 2D trigger hook
    auto* a = static_cast<Component*>(ObjectTable::Resolve(p.first));
    auto* b = static_cast<Component*>(ObjectTable::Resolve(p.second));
    // Both kinds of collider are stored as Component, so is2D must be right: Deliver picks its
    // downcast by it. The serials fix which entries the pair was made of.
    events_.push_back({Ref<Component>(a), Ref<Component>(b), p.firstSerial, p.secondSerial, p.trigger, is2D});
  }
}

void PhysicsSystem::OnFixedStep(float dt) {
  // Bodies move first, so that the poses read by the syncs below already include this step's
  // motion.
  for (const Ref<Rigidbody>& b : bodies_) {
    if (b && b->isActiveAndEnabled()) b->Integrate(dt, gravity);
  }
  for (const Ref<Rigidbody2D>& b : bodies2D_) {
    if (b && b->isActiveAndEnabled()) b->Integrate(dt, gravity2D);
  }

  std::vector<detail::BeganPair> began;
  Sync3D();
  world_->Step(maxSweepDistance, began);
  QueueEvents(began, false);
  // Emptied so that no 3D pair can be queued a second time as a 2D one.
  began.clear();
  Sync2D();
  world2D_->Step(maxSweepDistance, began);
  QueueEvents(began, true);

  // Handlers run only now, with the step finished; they may destroy, move or add anything.
  std::vector<Event> events;
  // The queue is taken into a local vector first, so that the loop below does not depend on
  // events_ while handlers run.
  events.swap(events_);
  for (const Event& e : events) Deliver(e);
}

template <class ColliderT>
bool PhysicsSystem::StillInPair(detail::ContactWorld& world, const Component& c, uint64_t serial) const {
  // A collider taken out and put back has a new entry: if the pair began with serial 7 and the
  // collider now has serial 9, the event no longer matches and is dropped.
  return world.SerialOf(static_cast<const ColliderT&>(c).slot_, c.id()) == serial;
}

void PhysicsSystem::Deliver(const Event& event) {
  Component* a = event.a.get();
  Component* b = event.b.get();
  if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return;
  // An earlier handler may have taken a collider out (and perhaps put it back as a new one).
  const bool live = event.is2D ? StillInPair<Collider2D>(*world2D_, *a, event.serialA) &&
                                     StillInPair<Collider2D>(*world2D_, *b, event.serialB)
                               : StillInPair<Collider>(*world_, *a, event.serialA) &&
                                     StillInPair<Collider>(*world_, *b, event.serialB);
  if (!live) return;

  if (event.is2D) {
    auto& ca = static_cast<Collider2D&>(*a);
    auto& cb = static_cast<Collider2D&>(*b);
    // Both listener lists are made before any handler runs, so a handler that reparents an object
    // or disables a body cannot redirect this report to other objects.
    const auto listenersA = Listeners(ca);
    const auto listenersB = Listeners(cb);
    ForEachLiveComponent(listenersA, [&](Component& c) { c.OnCollisionEnter2D(cb); });
    ForEachLiveComponent(listenersB, [&](Component& c) { c.OnCollisionEnter2D(ca); });
    return;
  }
  auto& ca = static_cast<Collider&>(*a);
  auto& cb = static_cast<Collider&>(*b);
  const auto listenersA = Listeners(ca);
  const auto listenersB = Listeners(cb);
  if (event.trigger) {
    ForEachLiveComponent(listenersA, [&](Component& c) { c.OnTriggerEnter(cb); });
    ForEachLiveComponent(listenersB, [&](Component& c) { c.OnTriggerEnter(ca); });
  } else {
    ForEachLiveComponent(listenersA, [&](Component& c) { c.OnCollisionEnter(cb); });
    ForEachLiveComponent(listenersB, [&](Component& c) { c.OnCollisionEnter(ca); });
  }
}

}  // namespace engine
