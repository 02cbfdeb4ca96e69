#pragma once
// [SECTION] Tweens: timed changes of transforms and values, and sequences of them.
//
//   auto seq = tween::NewSequence().SetLink(&sceneObject());
//   seq.Append(tween::MoveTo(icon, target, 0.5f).SetEase(Ease::OutQuart));
//   seq.AppendCallback([this] { label->SetText(...); });
//
// Timing: a tween or sequence created during frame N first advances in frame N+1's tween
// stage, so "wait 0.6 s" done with a tween ends on the same frame as a routine's Seconds(0.6).
// Scaled game time unless SetUnscaled(true). Start values are taken when a tween starts
// (after its delay, or when its sequence reaches it). A tween whose target object is
// destroyed, or whose link is destroyed, stops silently: nothing of it runs again.

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;
class SceneObject;

enum class LoopType { Restart, Yoyo };

/// Weak handle to a running tween or sequence; every call on a finished one does nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(uint64_t id) : id_(id) {}

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(float seconds);
  /// loops: total number of plays; -1 plays for ever.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenHandle& SetUnscaled(bool unscaled = true);
  /// Ties the tween's life to an object: when it is destroyed the tween stops silently.
  TweenHandle& SetLink(const Object* object);
  TweenHandle& OnComplete(std::function<void()> fn);

  /// Stops it; with complete the end values are applied and OnComplete runs first
  /// (callbacks inside a sequence that were not reached yet do not run).
  void Kill(bool complete = false);
  void Pause();
  void Play();
  bool IsActive() const;
  bool IsPlaying() const;
  /// Seconds of one play including the delay (sequences: their whole timeline).
  float Duration() const;
  uint64_t id() const { return id_; }
  explicit operator bool() const { return IsActive(); }

 protected:
  uint64_t id_ = 0;
};

/// A timeline of tweens, intervals and callbacks.
class SequenceHandle : public TweenHandle {
 public:
  using TweenHandle::TweenHandle;
  /// Adds at the end of the timeline.
  SequenceHandle& Append(TweenHandle tween);
  /// Adds at the start of the last appended item, running alongside it.
  SequenceHandle& Join(TweenHandle tween);
  SequenceHandle& AppendInterval(float seconds);
  SequenceHandle& AppendCallback(std::function<void()> fn);
  SequenceHandle& Insert(float atSeconds, TweenHandle tween);
  SequenceHandle& InsertCallback(float atSeconds, std::function<void()> fn);

  SequenceHandle& SetEase(Ease e) { TweenHandle::SetEase(e); return *this; }
  SequenceHandle& SetLoops(int loops, LoopType type = LoopType::Restart) { TweenHandle::SetLoops(loops, type); return *this; }
  SequenceHandle& SetUnscaled(bool unscaled = true) { TweenHandle::SetUnscaled(unscaled); return *this; }
  SequenceHandle& SetLink(const Object* object) { TweenHandle::SetLink(object); return *this; }
  SequenceHandle& OnComplete(std::function<void()> fn) { TweenHandle::OnComplete(std::move(fn)); return *this; }
};

namespace tween {

/// World position to target.
TweenHandle MoveTo(Transform& t, const glm::vec3& target, float seconds);
TweenHandle MoveLocalTo(Transform& t, const glm::vec3& target, float seconds);
/// World y only.
TweenHandle MoveYTo(Transform& t, float y, float seconds);
/// World rotation to Euler degrees (the shortest way between the two orientations).
TweenHandle RotateTo(Transform& t, const glm::vec3& eulerDegrees, float seconds);
TweenHandle RotateLocalTo(Transform& t, const glm::vec3& eulerDegrees, float seconds);
/// Local scale.
TweenHandle ScaleTo(Transform& t, const glm::vec3& scale, float seconds);
/// Any float through a getter and a setter (fill amounts, alpha); link it to the owner.
TweenHandle FloatTo(std::function<float()> get, std::function<void(float)> set, float target, float seconds);
/// An empty sequence.
SequenceHandle NewSequence();
/// Stops every tween and sequence (optionally completing them).
void KillAll(bool complete = false);
/// Stops every tween whose target or link is this object.
void KillTweensOf(const Object* object, bool complete = false);
size_t ActiveCount();

}  // namespace tween
}  // namespace engine
