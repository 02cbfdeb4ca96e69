#pragma once
// [SECTION] ContactWorld: the colliders of one dimension (3D or 2D) in a Bullet broadphase, and
// the pairs of them that overlap. The physics system keeps one per dimension.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/detail/ShapeSlot.h"

class btCollisionObject;
class btCollisionWorld;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;

namespace engine::detail {

/// Two colliders; (a, b) and (b, a) give the same key.
struct PairKey {
  ObjectId a;
  ObjectId b;
  static PairKey Of(ObjectId x, ObjectId y);
  friend bool operator==(PairKey, PairKey) = default;
};

/// Hash of a PairKey for the pair table.
struct PairKeyHash {
  size_t operator()(PairKey k) const noexcept;
};

/// A pair that began to overlap in the last step; `first` joined the world before `second`.
struct BeganPair {
  ObjectId first;
  ObjectId second;
  uint64_t firstSerial = 0;
  uint64_t secondSerial = 0;
  bool trigger = false;  // at least one of the two is a trigger
};

/// Broadphase, narrowphase and pair bookkeeping. Knows colliders only by id; the physics system
/// fills each entry (shape, pose, body, trigger flag) before every Step. Main thread only.
class ContactWorld {
 public:
  /// One collider as the world sees it.
  struct Entry {
    bool used = false;
    ObjectId collider;            // the Collider or Collider2D this entry stands for
    uint64_t serial = 0;          // order of joining, for a stable report order
    ObjectId body;                // rigidbody it moves with; none for a static collider
    bool isTrigger = false;
    bool teleported = false;      // test at the new pose only in the next step
    ShapeSlot slot;
    btTransform previousPose = btTransform::getIdentity();  // pose at the end of the last step
    bool hasPrevious = false;     // false until the entry took part in a step
    std::unique_ptr<btCollisionObject> object;
    int group = 0;                // broadphase filter group it was added with; 0: not added
    btVector3 aabbMin{0, 0, 0};   // box last given to the broadphase (swept)
    btVector3 aabbMax{0, 0, 0};
  };

  /// An empty world with its own dbvt broadphase.
  ContactWorld();
  ~ContactWorld();
  ContactWorld(const ContactWorld&) = delete;
  ContactWorld& operator=(const ContactWorld&) = delete;

  /// A new entry for collider; returns its slot.
  uint32_t Add(ObjectId collider);
  /// Removes the collider's entry and ends its pairs; nothing when slot is not collider's.
  void Remove(uint32_t slot, ObjectId collider);
  /// The entry at slot if it belongs to collider, else nullptr.
  Entry* Find(uint32_t slot, ObjectId collider);
  /// Number of slots (used or free), for walking entries by index.
  uint32_t slotCount() const { return static_cast<uint32_t>(entries_.size()); }
  /// The entry at slot, used or free (check `used`).
  Entry& at(uint32_t slot) { return entries_[slot]; }

  /// Moves every entry's broadphase box to its swept pose and tests the candidate pairs. Pairs
  /// that overlap now are kept; those that no longer do end. Appends to began (in joining
  /// order) every pair that began to overlap in this step, including pairs that met and parted
  /// again within it (swept moves). Then makes the current poses the previous ones. A move
  /// longer than maxSweepDistance is not swept.
  void Step(float maxSweepDistance, std::vector<BeganPair>& began);

  /// True while the two overlap (as of the last step).
  bool IsTouching(ObjectId a, ObjectId b) const;
  /// The joining serial of collider's entry at slot, or 0 when it has none there (left, or
  /// left and joined again under another serial).
  uint64_t SerialOf(uint32_t slot, ObjectId collider) const;
  /// Pairs that overlap as of the last step, and entries in use.
  size_t pairCount() const { return pairs_.size(); }
  size_t colliderCount() const { return entries_.size() - free_.size(); }

 private:
  struct Pair {
    uint32_t stamp = 0;
  };
  void SyncBroadphase(Entry& e, float maxSweepDistance);
  void Unlink(Entry& e);
  static bool OverlapNow(const Entry& a, const Entry& b);
  static bool MetOnTheWay(const Entry& a, const Entry& b);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btCollisionWorld> world_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::unordered_map<PairKey, Pair, PairKeyHash> pairs_;
  uint32_t stamp_ = 0;
  uint64_t nextSerial_ = 1;
};

}  // namespace engine::detail
