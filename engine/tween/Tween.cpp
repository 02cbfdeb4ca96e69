/*
 * Moves values over time and keeps the list of running tweens. NewLeaf and NewSequence put a node
 * into TweenSystem; a handle holds only its id, which Get turns back into a node or null. Advance
 * steps the top-level nodes, and ApplyAt waits out the delay, takes the start value on first use
 * and then sets the value for the elapsed time. A sequence owns its tweens and drives them with
 * its own time, so they leave the top-level list but stay in the index. Nodes that finish or are
 * killed during an update are flagged and freed after it.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace detail {

constexpr double kEps = 1e-6;  // float frame steps land a hair short of exact ends

enum class Prop { Position, LocalPosition, PositionY, Rotation, LocalRotation, Scale, Float };

// One struct for leaf tweens and sequences, told apart by isSequence. Nodes are held by
// unique_ptr, so their addresses stay fixed when a list grows or a tween moves into a sequence;
// the raw pointers in the index depend on that.
struct TweenNode {
  uint64_t id = 0;
  bool isSequence = false;
  // Settings.
  Ease ease = Ease::OutQuad;
  double delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  ObjectId link;
  ObjectId target;
  std::function<void()> onComplete;
  // State.
  bool paused = false;
  bool killed = false;
  bool started = false;    // start values taken
  bool completed = false;  // reached its end (inside a sequence: no longer applied)
  uint64_t createdFrame = 0;
  double elapsed = 0;
  // Leaf tweens.
  Prop prop = Prop::Float;
  double duration = 0;
  glm::vec3 fromV{0}, toV{0};
  glm::quat fromQ{1, 0, 0, 0}, toQ{1, 0, 0, 0};
  float fromF = 0, toF = 0;
  std::function<float()> get;
  std::function<void(float)> set;
  // Sequences.
  struct Item {
    double at = 0;
    std::unique_ptr<TweenNode> tween;
    std::function<void()> callback;
    bool fired = false;
  };
  std::vector<Item> items;
  double seqDuration = 0;
  double lastStart = 0;

  double OnePlay() const { return isSequence ? seqDuration : duration; }
  // The delay counts once, not per loop: delay 0.5, duration 1 and 3 loops give 3.5. An endless
  // tween gets a huge finite number.
  double Total() const { return loops < 0 ? 1e300 : delay + OnePlay() * loops; }
};

// An id that was never set counts as alive, so a float tween without a link is not stopped by this
// test.
bool LinkAlive(const TweenNode& n) {
  if (n.link && !ObjectTable::Resolve(n.link)) return false;
  if (n.target && !ObjectTable::Resolve(n.target)) return false;
  return true;
}

Transform* TargetTransform(const TweenNode& n) {
  auto* o = static_cast<SceneObject*>(ObjectTable::Resolve(n.target));
  return o ? &o->transform() : nullptr;
}

// Runs when the delay is over, not when the tween is made, so the tween starts from wherever the
// object is by then. A sequence passes through the Float branch with no getter and is only marked
// as started.
void Capture(TweenNode& n) {
  n.started = true;
  if (n.prop == Prop::Float) {
    if (n.get) n.fromF = n.get();
    return;
  }
  Transform* t = TargetTransform(n);
  if (!t) return;
  switch (n.prop) {
    case Prop::Position: n.fromV = t->position(); break;
    case Prop::LocalPosition: n.fromV = t->localPosition(); break;
    case Prop::PositionY: n.fromV = t->position(); break;
    case Prop::Rotation: n.fromQ = t->rotation(); break;
    case Prop::LocalRotation: n.fromQ = t->localRotation(); break;
    case Prop::Scale: n.fromV = t->localScale(); break;
    case Prop::Float: break;
  }
}

void SetAt(TweenNode& n, float k) {
  if (n.prop == Prop::Float) {
    if (n.set) n.set(n.fromF + (n.toF - n.fromF) * k);
    return;
  }
  Transform* t = TargetTransform(n);
  if (!t) return;
  switch (n.prop) {
    case Prop::Position: t->SetPosition(glm::mix(n.fromV, n.toV, k)); break;
    case Prop::LocalPosition: t->SetLocalPosition(glm::mix(n.fromV, n.toV, k)); break;
    // Reads the current position each time and changes y alone, so another tween may move x and z
    // meanwhile.
    case Prop::PositionY: {
      glm::vec3 p = t->position();
      p.y = n.fromV.y + (n.toV.y - n.fromV.y) * k;
      t->SetPosition(p);
      break;
    }
    // glm::slerp takes the shorter arc, so a target 270 degrees away is reached by turning 90
    // degrees the other way.
    case Prop::Rotation: t->SetRotation(glm::slerp(n.fromQ, n.toQ, k)); break;
    case Prop::LocalRotation: t->SetLocalRotation(glm::slerp(n.fromQ, n.toQ, k)); break;
    case Prop::Scale: t->SetLocalScale(glm::mix(n.fromV, n.toV, k)); break;
    case Prop::Float: break;
  }
}

// Applies the node at local time t (from its start, delay included). Returns true when done.
bool ApplyAt(TweenNode& n, double t);

bool ApplyLeaf(TweenNode& n, double local) {
  if (n.duration <= 0) {
    SetAt(n, 1.0f);
    return true;
  }
  // With duration 2 and 3 loops, local 5 gives loopIndex 2 and inLoop 1, so p is 0.5. At local 6
  // the index reaches 3 and the tween is finished; it is then put back to the end of loop 2, so a
  // late frame still lands on p = 1.
  double loopIndex = std::floor((local + kEps) / n.duration);
  const bool finished = n.loops >= 0 && loopIndex >= n.loops;
  double inLoop;
  if (finished) {
    loopIndex = n.loops - 1;
    inLoop = n.duration;
  } else {
    // kEps can push loopIndex over just before a boundary: 1.9999995 with duration 2 counts as
    // loop 1 and would give a slightly negative time.
    inLoop = std::max(0.0, local - loopIndex * n.duration);
  }
  double p = std::clamp(inLoop / n.duration, 0.0, 1.0);
  // Odd loops run backwards, so a Yoyo tween with 2 loops ends on its start value.
  if (n.loopType == LoopType::Yoyo && static_cast<long long>(loopIndex) % 2 == 1) p = 1.0 - p;
  SetAt(n, Evaluate(n.ease, static_cast<float>(p)));
  return finished;
}

bool ApplySequence(TweenNode& s, double local) {
  // Loop boundaries are handled by Step; here local is taken within the current play.
  const double loopIndex = s.seqDuration > 0 ? std::floor((local + kEps) / s.seqDuration) : 0.0;
  const bool finished = s.loops >= 0 && (s.seqDuration <= 0 || loopIndex >= s.loops);
  // At the end the time is pinned to seqDuration, so callbacks placed at the very end fire even
  // when the frame overshoots.
  const double inLoop = finished ? s.seqDuration : local - s.seqDuration * loopIndex;
  for (auto& item : s.items) {
    // Checked for each item because a callback or setter run by an earlier item may have killed
    // the sequence.
    if (s.killed) return true;
    if (item.tween) {
      TweenNode& c = *item.tween;
      if (c.completed || c.killed) continue;
      // Items are visited in the order they were added, not by time. A child's time is derived
      // afresh from the sequence's time: at 1.5, an item placed at 1 sees 0.5.
      const double childLocal = inLoop - item.at;
      if (childLocal < -kEps) continue;
      if (!LinkAlive(c)) {
        c.completed = true;  // its target is gone: the rest of the sequence goes on
        continue;
      }
      if (ApplyAt(c, std::max(0.0, childLocal))) c.completed = true;
    } else if (!item.fired && inLoop + kEps >= item.at) {
      item.fired = true;
      if (item.callback) item.callback();
    }
  }
  return finished;
}

bool ApplyAt(TweenNode& n, double t) {
  if (t + kEps < n.delay) return false;
  const double local = std::max(0.0, t - n.delay);
  if (!n.started) Capture(n);
  return n.isSequence ? ApplySequence(n, local) : ApplyLeaf(n, local);
}

void ResetSequenceLoop(TweenNode& s) {
  for (auto& item : s.items) {
    item.fired = false;
    if (item.tween) {
      item.tween->completed = false;
      item.tween->elapsed = 0;
    }
  }
}

// Advances a top-level node by dt. Returns true when it is finished (and should go).
bool Step(TweenNode& n, double dt) {
  if (n.killed) return true;
  if (!LinkAlive(n)) {
    n.killed = true;
    return true;
  }
  if (n.paused) return false;
  if (n.isSequence && n.seqDuration > 0 && (n.loops < 0 || n.loops > 1)) {
    // Loop boundaries of a sequence: complete the old play, rewind, go on with the rest.
    const double before = std::max(0.0, n.elapsed - n.delay);
    n.elapsed += dt;
    const double after = std::max(0.0, n.elapsed - n.delay);
    const double b = std::floor((before + kEps) / n.seqDuration);
    const double a = std::floor((after + kEps) / n.seqDuration);
    if (a > b && (n.loops < 0 || a < n.loops)) {
      ApplyAt(n, n.delay + (b + 1) * n.seqDuration - kEps);
      if (n.killed) return true;
      ResetSequenceLoop(n);
    }
  } else {
    n.elapsed += dt;
  }
  const bool done = ApplyAt(n, n.elapsed);
  if (n.killed) return true;
  if (done) {
    n.completed = true;
    if (n.onComplete) {
      // Moved out before the call, so it runs once even if the callback completes this tween again
      // through its handle.
      auto fn = std::move(n.onComplete);
      n.onComplete = nullptr;
      fn();
    }
    return true;
  }
  return false;
}

// Jumps to the final state: a leaf goes to the end of its last loop, an endless leaf stays where
// it is, and a sequence completes its unfinished tweens in the order they were added. onComplete
// is left to the callers, which run it for the node they were asked to complete.
void CompleteNow(TweenNode& n) {
  if (!LinkAlive(n)) return;
  if (!n.started) Capture(n);
  if (n.isSequence) {
    for (auto& item : n.items) {
      if (item.tween && !item.tween->completed && LinkAlive(*item.tween)) {
        CompleteNow(*item.tween);
      }
    }
  } else if (n.loops >= 0) {
    ApplyLeaf(n, n.duration * n.loops);
  }
  n.completed = true;
}

}  // namespace detail

using detail::TweenNode;

// [SECTION] system

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Instance() {
  Engine& e = Engine::Get();
  if (auto* s = e.GetSystem<TweenSystem>()) return *s;
  return e.AddSystem<TweenSystem>();
}

void TweenSystem::OnTweens() { Advance(Time::deltaTime(), Time::unscaledDeltaTime()); }

void TweenSystem::Advance(double scaledSeconds, double unscaledSeconds) {
  updating_ = true;
  const uint64_t frame = Time::frameCount();
  // The size is taken up front and nodes are reached by index because callbacks can add tweens and
  // reallocate top_; the new ones wait for a later call.
  const size_t n = top_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenNode* node = top_[i].get();
    // A tween made in this frame is first stepped in a later one, so settings chained onto its
    // handle are in place by then.
    if (!node || node->killed || node->createdFrame == frame) continue;
    if (Step(*node, node->unscaled ? unscaledSeconds : scaledSeconds)) {
      node->killed = true;
    }
  }
  updating_ = false;
  // Drop finished nodes (callbacks may have added new ones at the end).
  for (auto& node : top_) {
    if (node && node->killed) {
      Unindex(*node);
      node.reset();
    }
  }
  std::erase_if(top_, [](const auto& p) { return !p; });
}

TweenNode* TweenSystem::Find(uint64_t id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : it->second;
}

void TweenSystem::Index(TweenNode& node) {
  index_[node.id] = &node;
  for (auto& item : node.items) {
    if (item.tween) Index(*item.tween);
  }
}

void TweenSystem::Unindex(TweenNode& node) {
  index_.erase(node.id);
  for (auto& item : node.items) {
    if (item.tween) Unindex(*item.tween);
  }
}

uint64_t TweenSystem::Add(std::unique_ptr<TweenNode> node) {
  node->createdFrame = Time::frameCount();
  const uint64_t id = node->id;
  Index(*node);
  top_.push_back(std::move(node));
  return id;
}

// Gives up ownership but leaves the index entry, so handles to the tween go on working inside a
// sequence. The hole left during an update keeps the positions in Advance's loop valid.
std::unique_ptr<TweenNode> TweenSystem::TakeTopLevel(uint64_t id) {
  for (auto& node : top_) {
    if (node && node->id == id && !node->killed) {
      std::unique_ptr<TweenNode> out = std::move(node);
      // Leave a hole; the list is compacted after the update.
      if (!updating_) std::erase_if(top_, [](const auto& p) { return !p; });
      return out;
    }
  }
  return nullptr;
}

void TweenSystem::KillAll(bool complete) {
  for (auto& node : top_) {
    if (!node || node->killed) continue;
    if (complete) {
      detail::CompleteNow(*node);
      if (node->onComplete) {
        auto fn = std::move(node->onComplete);
        node->onComplete = nullptr;
        fn();
      }
    }
    node->killed = true;
  }
  // During an update the nodes are only flagged; clearing here would free the one being stepped,
  // so Advance removes them afterwards.
  if (!updating_) {
    for (auto& node : top_) {
      if (node) Unindex(*node);
    }
    top_.clear();
  }
}

// key packs an object id with the index in the high 32 bits and the generation in the low ones:
// index 3, generation 2 is 0x300000002. tween::KillTweensOf packs it too, and the two must agree.
// Only top-level nodes are compared, so a sequence is matched by its own link.
void TweenSystem::KillTweensOf(uint64_t key, bool complete) {
  for (auto& node : top_) {
    if (!node || node->killed) continue;
    const auto match = [key](const ObjectId& id) { return id && ((uint64_t(id.index) << 32) | id.generation) == key; };
    if (match(node->target) || match(node->link)) TweenHandle(node->id).Kill(complete);
  }
}

size_t TweenSystem::ActiveCount() const {
  return static_cast<size_t>(std::count_if(top_.begin(), top_.end(), [](const auto& p) { return p && !p->killed; }));
}

// [SECTION] handles

namespace {

// Handle calls look their node up here, so a call on an empty handle or on a finished or killed
// tween does nothing instead of failing.
TweenNode* Get(uint64_t id) {
  if (!id || !Engine::Exists()) return nullptr;
  auto* sys = Engine::Get().GetSystem<TweenSystem>();
  if (!sys) return nullptr;
  TweenNode* n = sys->Find(id);
  return n && !n->killed ? n : nullptr;
}

uint64_t NewLeaf(detail::Prop prop, Transform* t, double seconds) {
  auto n = std::make_unique<TweenNode>();
  TweenSystem& sys = TweenSystem::Instance();
  n->id = sys.NextId();
  n->prop = prop;
  n->duration = std::max(0.0, seconds);
  if (t) n->target = t->sceneObject().id();
  TweenNode* raw = n.get();
  sys.Add(std::move(n));
  return raw->id;
}

}  // namespace

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (TweenNode* n = Get(id_)) n->ease = ease;
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (TweenNode* n = Get(id_)) n->delay = std::max(0.0f, seconds);
  return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (TweenNode* n = Get(id_)) {
    n->loops = loops == 0 ? 1 : loops;
    n->loopType = type;
  }
  return *this;
}
TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
  if (TweenNode* n = Get(id_)) n->unscaled = unscaled;
  return *this;
}
TweenHandle& TweenHandle::SetLink(const Object* object) {
  if (TweenNode* n = Get(id_)) n->link = object ? object->id() : ObjectId{};
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (TweenNode* n = Get(id_)) n->onComplete = std::move(fn);
  return *this;
}

void TweenHandle::Kill(bool complete) {
  TweenNode* n = Get(id_);
  if (!n) return;
  if (complete) {
    detail::CompleteNow(*n);
    if (n->onComplete) {
      auto fn = std::move(n->onComplete);
      n->onComplete = nullptr;
      fn();
    }
  }
  // Looked up again because the callback may have killed or freed the node.
  if (TweenNode* again = Get(id_)) again->killed = true;
}

void TweenHandle::Pause() {
  if (TweenNode* n = Get(id_)) n->paused = true;
}
void TweenHandle::Play() {
  if (TweenNode* n = Get(id_)) n->paused = false;
}
bool TweenHandle::IsActive() const { return Get(id_) != nullptr; }
bool TweenHandle::IsPlaying() const {
  const TweenNode* n = Get(id_);
  return n && !n->paused;
}
float TweenHandle::Duration() const {
  const TweenNode* n = Get(id_);
  return n ? static_cast<float>(n->delay + n->OnePlay()) : 0.0f;
}

namespace {

std::unique_ptr<TweenNode> TakeForSequence(TweenNode& seq, const TweenHandle& child) {
  if (child.id() == seq.id) return nullptr;
  auto owned = TweenSystem::Instance().TakeTopLevel(child.id());
  if (!owned) {
    Log::Error("tween sequence: the tween to add is finished or already in a sequence");
    return nullptr;
  }
  // The total of an endless child is 1e300, which would keep the sequence from ending in practice,
  // so it is cut to one play.
  if (owned->loops < 0) {
    Log::Error("tween sequence: a tween that loops for ever cannot go into a sequence");
    owned->loops = 1;
  }
  return owned;
}

// Total is read once, here, so a child's delay and loops must be set before it is added; later
// changes do not alter seqDuration.
void Place(TweenNode& seq, double at, std::unique_ptr<TweenNode> child) {
  TweenNode::Item item;
  item.at = at;
  seq.seqDuration = std::max(seq.seqDuration, at + child->Total());
  item.tween = std::move(child);
  seq.items.push_back(std::move(item));
  TweenSystem::Instance().Index(*seq.items.back().tween);
}

}  // namespace

// With A of 1 s and then B of 2 s appended, B starts at 1 and the length is 3. Joining C of 4 s
// starts it at lastStart, also 1, and stretches the length to 5, where the next Append begins.
SequenceHandle& SequenceHandle::Append(TweenHandle tween) {
  TweenNode* s = Get(id_);
  if (!s) return *this;
  auto child = TakeForSequence(*s, tween);
  if (!child) return *this;
  const double at = s->seqDuration;
  s->lastStart = at;
  Place(*s, at, std::move(child));
  return *this;
}

SequenceHandle& SequenceHandle::Join(TweenHandle tween) {
  TweenNode* s = Get(id_);
  if (!s) return *this;
  auto child = TakeForSequence(*s, tween);
  if (!child) return *this;
  Place(*s, s->lastStart, std::move(child));
  return *this;
}

SequenceHandle& SequenceHandle::Insert(float atSeconds, TweenHandle tween) {
  TweenNode* s = Get(id_);
  if (!s) return *this;
  auto child = TakeForSequence(*s, tween);
  if (!child) return *this;
  Place(*s, std::max(0.0f, atSeconds), std::move(child));
  return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  if (TweenNode* s = Get(id_)) {
    s->seqDuration += std::max(0.0f, seconds);
    s->lastStart = s->seqDuration;
  }
  return *this;
}

// Takes no time of its own: a tween appended next starts at the same moment.
SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> fn) {
  if (TweenNode* s = Get(id_)) {
    TweenNode::Item item;
    item.at = s->seqDuration;
    item.callback = std::move(fn);
    s->items.push_back(std::move(item));
  }
  return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float atSeconds, std::function<void()> fn) {
  if (TweenNode* s = Get(id_)) {
    TweenNode::Item item;
    item.at = std::max(0.0f, atSeconds);
    item.callback = std::move(fn);
    // A callback past the end makes the sequence longer: length 2 and a callback at 3 give 3.
    s->seqDuration = std::max(s->seqDuration, item.at);
    s->items.push_back(std::move(item));
  }
  return *this;
}

namespace tween {

TweenHandle MoveTo(Transform& t, const glm::vec3& target, float seconds) {
  TweenHandle h(NewLeaf(detail::Prop::Position, &t, seconds));
  Get(h.id())->toV = target;
  return h;
}
TweenHandle MoveLocalTo(Transform& t, const glm::vec3& target, float seconds) {
  TweenHandle h(NewLeaf(detail::Prop::LocalPosition, &t, seconds));
  Get(h.id())->toV = target;
  return h;
}
TweenHandle MoveYTo(Transform& t, float y, float seconds) {
  TweenHandle h(NewLeaf(detail::Prop::PositionY, &t, seconds));
  Get(h.id())->toV = glm::vec3(0, y, 0);
  return h;
}
TweenHandle RotateTo(Transform& t, const glm::vec3& euler, float seconds) {
  TweenHandle h(NewLeaf(detail::Prop::Rotation, &t, seconds));
  Get(h.id())->toQ = QuatFromEuler(euler);
  return h;
}
TweenHandle RotateLocalTo(Transform& t, const glm::vec3& euler, float seconds) {
  TweenHandle h(NewLeaf(detail::Prop::LocalRotation, &t, seconds));
  Get(h.id())->toQ = QuatFromEuler(euler);
  return h;
}
TweenHandle ScaleTo(Transform& t, const glm::vec3& scale, float seconds) {
  TweenHandle h(NewLeaf(detail::Prop::Scale, &t, seconds));
  Get(h.id())->toV = scale;
  return h;
}
// There is no target object, so the tween runs until it ends or is killed; use SetLink when the
// functions depend on an object. get is called once, when the delay is over.
TweenHandle FloatTo(std::function<float()> get, std::function<void(float)> set, float target, float seconds) {
  TweenHandle h(NewLeaf(detail::Prop::Float, nullptr, seconds));
  TweenNode* n = Get(h.id());
  n->get = std::move(get);
  n->set = std::move(set);
  n->toF = target;
  return h;
}
// An empty sequence has length 0 and, unless it loops endlessly, finishes on its first step, so
// fill it in the frame that creates it.
SequenceHandle NewSequence() {
  auto n = std::make_unique<TweenNode>();
  TweenSystem& sys = TweenSystem::Instance();
  n->id = sys.NextId();
  n->isSequence = true;
  n->ease = Ease::Linear;  // a sequence's own time runs straight; its tweens carry their eases
  const uint64_t id = sys.Add(std::move(n));
  return SequenceHandle(id);
}
void KillAll(bool complete) {
  if (Engine::Exists()) TweenSystem::Instance().KillAll(complete);
}
void KillTweensOf(const Object* object, bool complete) {
  if (!object || !Engine::Exists()) return;
  const ObjectId id = object->id();
  TweenSystem::Instance().KillTweensOf((uint64_t(id.index) << 32) | id.generation, complete);
}
size_t ActiveCount() { return Engine::Exists() ? TweenSystem::Instance().ActiveCount() : 0; }

}  // namespace tween
}  // namespace engine
