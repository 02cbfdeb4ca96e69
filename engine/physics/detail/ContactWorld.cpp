#include "engine/physics/detail/ContactWorld.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/physics/detail/Overlap.h"

namespace engine::detail {
namespace {

// Static colliders only pair with colliders that move with a body; two static ones never meet.
constexpr int kBodyGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;

uint64_t Pack(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }

bool SamePose(const btTransform& x, const btTransform& y) {
  if ((x.getOrigin() - y.getOrigin()).length2() > btScalar(1e-12)) return false;
  const btMatrix3x3& a = x.getBasis();
  const btMatrix3x3& b = y.getBasis();
  for (int r = 0; r < 3; ++r) {
    if ((a[r] - b[r]).length2() > btScalar(1e-12)) return false;
  }
  return true;
}

bool SameBox(const btVector3& minA, const btVector3& maxA, const btVector3& minB, const btVector3& maxB) {
  for (int i = 0; i < 3; ++i) {
    if (minA[i] != minB[i] || maxA[i] != maxB[i]) return false;
  }
  return true;
}

}  // namespace

PairKey PairKey::Of(ObjectId x, ObjectId y) { return Pack(x) <= Pack(y) ? PairKey{x, y} : PairKey{y, x}; }

size_t PairKeyHash::operator()(PairKey k) const noexcept {
  const uint64_t h = Pack(k.a) * 0x9E3779B97F4A7C15ull ^ Pack(k.b);
  return std::hash<uint64_t>{}(h);
}

ContactWorld::ContactWorld() {
  // Nothing is dispatched through Bullet's algorithms here, so their pools can stay tiny.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 16;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 16;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  world_ = std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), config_.get());
}

ContactWorld::~ContactWorld() {
  for (Entry& e : entries_) Unlink(e);
}

uint32_t ContactWorld::Add(ObjectId collider) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e = Entry{};
  e.used = true;
  e.collider = collider;
  e.serial = nextSerial_++;
  e.object = std::make_unique<btCollisionObject>();
  e.object->setUserIndex(static_cast<int>(slot));
  return slot;
}

void ContactWorld::Unlink(Entry& e) {
  if (e.group != 0) {
    world_->removeCollisionObject(e.object.get());
    e.group = 0;
  }
}

void ContactWorld::Remove(uint32_t slot, ObjectId collider) {
  Entry* e = Find(slot, collider);
  if (!e) return;
  Unlink(*e);
  std::erase_if(pairs_, [collider](const auto& kv) { return kv.first.a == collider || kv.first.b == collider; });
  *e = Entry{};
  free_.push_back(slot);
}

ContactWorld::Entry* ContactWorld::Find(uint32_t slot, ObjectId collider) {
  if (slot >= entries_.size()) return nullptr;
  Entry& e = entries_[slot];
  return e.used && e.collider == collider ? &e : nullptr;
}

bool ContactWorld::IsTouching(ObjectId a, ObjectId b) const { return pairs_.contains(PairKey::Of(a, b)); }

void ContactWorld::SyncBroadphase(Entry& e, float maxSweepDistance) {
  btConvexShape* shape = e.slot.shape.get();
  if (!shape) {
    Unlink(e);
    e.hasPrevious = false;
    return;
  }
  if (e.hasPrevious && (e.slot.pose.getOrigin() - e.previousPose.getOrigin()).length() > maxSweepDistance) {
    e.teleported = true;
  }
  e.object->setCollisionShape(shape);
  e.object->setWorldTransform(e.slot.pose);
  btVector3 min, max;
  shape->getAabb(e.slot.pose, min, max);
  if (e.hasPrevious && !e.teleported) {
    btVector3 min0, max0;
    shape->getAabb(e.previousPose, min0, max0);
    min.setMin(min0);
    max.setMax(max0);
  }
  const int group = e.body ? kBodyGroup : kStaticGroup;
  if (e.group != group) {
    Unlink(e);
    world_->addCollisionObject(e.object.get(), group, group == kBodyGroup ? btBroadphaseProxy::AllFilter : kBodyGroup);
    e.group = group;
  } else if (SameBox(min, max, e.aabbMin, e.aabbMax)) {
    return;
  }
  e.aabbMin = min;
  e.aabbMax = max;
  broadphase_->setAabb(e.object->getBroadphaseHandle(), min, max, dispatcher_.get());
}

bool ContactWorld::OverlapNow(const Entry& a, const Entry& b) {
  return ConvexOverlap(*a.slot.shape, a.slot.pose, *b.slot.shape, b.slot.pose);
}

bool ContactWorld::MetOnTheWay(const Entry& a, const Entry& b) {
  if (!a.hasPrevious || !b.hasPrevious || a.teleported || b.teleported) return false;
  // Only the motion of one relative to the other matters: sweep the cheaper shape in the
  // other's frame and leave the other where it is now.
  const btTransform relA0 = b.previousPose.inverseTimes(a.previousPose);
  const btTransform relA1 = b.slot.pose.inverseTimes(a.slot.pose);
  if (SamePose(relA0, relA1)) return false;
  const btConvexShape& sa = *a.slot.shape;
  const btConvexShape& sb = *b.slot.shape;
  if (a.slot.supportCost <= b.slot.supportCost) {
    return SweptOverlap(sa, b.slot.pose * relA0, a.slot.pose, sb, b.slot.pose);
  }
  const btTransform relB0 = a.previousPose.inverseTimes(b.previousPose);
  return SweptOverlap(sb, a.slot.pose * relB0, b.slot.pose, sa, a.slot.pose);
}

uint64_t ContactWorld::SerialOf(uint32_t slot, ObjectId collider) const {
  if (slot >= entries_.size()) return 0;
  const Entry& e = entries_[slot];
  return e.used && e.collider == collider ? e.serial : 0;
}

void ContactWorld::Step(float maxSweepDistance, std::vector<BeganPair>& began) {
  for (Entry& e : entries_) {
    if (e.used) SyncBroadphase(e, maxSweepDistance);
  }
  world_->computeOverlappingPairs();

  ++stamp_;
  const size_t firstBegan = began.size();
  btBroadphasePairArray& candidates = world_->getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < candidates.size(); ++i) {
    const btBroadphasePair& p = candidates[i];
    const auto* oa = static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(p.m_pProxy1->m_clientObject);
    const Entry& a = entries_[static_cast<size_t>(oa->getUserIndex())];
    const Entry& b = entries_[static_cast<size_t>(ob->getUserIndex())];
    if (!a.slot.shape || !b.slot.shape) continue;
    if (a.body == b.body) continue;  // both static, or parts of one body
    // The pair cache drops separated boxes lazily; skip those before the narrowphase.
    if (!TestAabbAgainstAabb2(a.aabbMin, a.aabbMax, b.aabbMin, b.aabbMax)) continue;
    const PairKey key = PairKey::Of(a.collider, b.collider);
    if (OverlapNow(a, b)) {
      auto [it, inserted] = pairs_.try_emplace(key);
      it->second.stamp = stamp_;
      if (!inserted) continue;
    } else if (pairs_.contains(key) || !MetOnTheWay(a, b)) {
      // A pair that overlapped at the last step and does not now has ended: the two moved
      // apart during this step, and convex shapes on a straight path cannot meet again in it.
      continue;
    }
    // Begun now, or met and parted within this step (a thin trigger passed at speed): report
    // it either way; only a pair that still overlaps is kept.
    const bool aFirst = a.serial < b.serial;
    const Entry& first = aFirst ? a : b;
    const Entry& second = aFirst ? b : a;
    began.push_back({first.collider, second.collider, first.serial, second.serial, a.isTrigger || b.isTrigger});
  }
  std::erase_if(pairs_, [this](const auto& kv) { return kv.second.stamp != stamp_; });
  // The pair cache is in hash order; report in joining order, the same run after run.
  std::sort(began.begin() + static_cast<std::ptrdiff_t>(firstBegan), began.end(),
            [](const BeganPair& x, const BeganPair& y) {
              return x.firstSerial != y.firstSerial ? x.firstSerial < y.firstSerial : x.secondSerial < y.secondSerial;
            });

  for (Entry& e : entries_) {
    if (!e.used) continue;
    e.previousPose = e.slot.pose;
    e.hasPrevious = e.slot.shape != nullptr;
    e.teleported = false;
  }
}

}  // namespace engine::detail
