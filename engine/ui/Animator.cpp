/*
 * Plays one keyframed clip at a time on a tree of objects. A trigger or the enabling of the
 * component leads to Play, which resolves the clip's targets and sorts its events; from then on
 * Update hands the frame's time to Advance, which writes a pose through Sample and runs the events
 * passed through FireEvents. Poses and events can set off other code that starts another clip or
 * destroys the animator, so callers keep a copy of serial_ and stop once it no longer matches.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

constexpr double kTimeEpsilon = 1e-6;   // frame sums of 1/60 land a hair off the key times
constexpr int kMaxLoopsPerFrame = 16;   // a looping clip of almost no length must not spin

// Returns true when the property can be animated on o. On false, what names the missing component
// for the log; properties in the default case need nothing beyond the object itself and leave what
// alone.
bool NeedsComponent(AnimatedProperty p, SceneObject& o, const char*& what) {
  switch (p) {
    case AnimatedProperty::AnchoredPosition: what = "RectTransform"; return RectTransform::Of(o) != nullptr;
    case AnimatedProperty::ColorAlpha: what = "Graphic"; return o.GetComponent<Graphic>() != nullptr;
    case AnimatedProperty::GroupAlpha: what = "CanvasGroup"; return o.GetComponent<CanvasGroup>() != nullptr;
    default: return true;
  }
}

}  // namespace

// The first clip wins when two share a name; -1 means there is none.
int Animator::FindClip(const std::string& name) const {
  for (size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == name) return int(i);
  }
  return -1;
}

bool Animator::HasClip(const std::string& name) const { return FindClip(name) >= 0; }

// current_ starts at -1, and clips is a public list that can shrink after Play, so the index is
// checked again before each use.
bool Animator::ClipValid() const { return current_ >= 0 && size_t(current_) < clips.size(); }

std::string Animator::currentClip() const { return playing_ && ClipValid() ? clips[size_t(current_)].name : ""; }

// An unknown name returns before pending_ is touched, so a trigger stored earlier survives it. Of
// several valid triggers set while inactive, the last one is kept.
void Animator::SetTrigger(const std::string& name) {
  const int index = FindClip(name);
  if (index < 0) {
    Log::Warn("Animator " + (IsAlive() ? sceneObject().Path() : std::string("?")) + ": no clip for trigger \"" + name + "\"");
    return;
  }
  if (!isActiveAndEnabled()) {
    pending_ = name;
    return;
  }
  Play(index);
}

// index must come from a successful FindClip, as it is used unchecked. targets_ gets one entry per
// track, null where the lookup failed, so that both lists share their indices; one bad track is
// logged and the others still play.
void Animator::Play(int index) {
  current_ = index;
  time_ = 0;
  playing_ = true;
  // Update skips this frame, so the delta of a frame that began before the clip did is not added
  // to it.
  startFrame_ = Time::frameCount();
  const uint64_t serial = ++serial_;
  const AnimationClip& clip = clips[size_t(index)];
  targets_.assign(clip.tracks.size(), nullptr);
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    Transform* t = track.target.empty() ? &transform() : transform().Find(track.target);
    const char* what = "";
    if (!t) {
      Log::Warn("Animator " + sceneObject().Path() + ": clip " + clip.name + ": no object \"" + track.target + "\"");
    } else if (!NeedsComponent(track.property, t->sceneObject(), what)) {
      Log::Warn("Animator " + sceneObject().Path() + ": clip " + clip.name + ": \"" + track.target + "\" has no " + what);
    } else {
      targets_[i] = &t->sceneObject();
    }
  }
  // Indices are sorted, not the events, which leaves the clip's own list untouched. The stable
  // sort keeps list order for events at the same time.
  eventOrder_.resize(clip.events.size());
  for (size_t i = 0; i < eventOrder_.size(); ++i) eventOrder_[i] = i;
  std::stable_sort(eventOrder_.begin(), eventOrder_.end(),
                   [&clip](size_t a, size_t b) { return clip.events[a].time < clip.events[b].time; });
  // The first pose is in place before any event runs. A start of -1 lets events at time 0 through,
  // which a start of 0 would shut out.
  Sample(0);
  if (serial == serial_) FireEvents(-1, 0);
}

// Writes the pose at t seconds. Tracks other than Active need at least one key, and the search
// below relies on keys in ascending time.
void Animator::Sample(double t) {
  if (!ClipValid()) return;
  const uint64_t serial = serial_;
  const AnimationClip& clip = clips[size_t(current_)];
  for (size_t i = 0; i < clip.tracks.size() && i < targets_.size(); ++i) {
    SceneObject* o = targets_[i].get();
    if (!o) continue;
    const AnimationTrack& track = clip.tracks[i];
    const auto& keys = track.keys;
    if (track.property == AnimatedProperty::Active) {
      // A switch: the last key reached decides; before the first key the object is left alone.
      const AnimationKey* reached = nullptr;
      for (const AnimationKey& k : keys) {
        if (double(k.time) <= t + kTimeEpsilon) reached = &k;
      }
      if (reached) o->SetActive(reached->value.x != 0);
      // Switching an object can run enable and disable hooks. If one of them started another clip,
      // clip and targets_ no longer belong together.
      if (serial != serial_ || !IsAlive()) return;
      continue;
    }
    // The first value holds before the first key and the last value from the last key on. Between
    // them, keys at 0 and 0.5 s with t = 0.125 give a span of 0.5 and u = 0.25, which the ease
    // curve then bends.
    glm::vec4 v = keys.front().value;
    if (t >= double(keys.back().time)) {
      v = keys.back().value;
    } else {
      for (size_t k = 0; k + 1 < keys.size(); ++k) {
        if (t < double(keys[k + 1].time)) {
          const float span = keys[k + 1].time - keys[k].time;
          const float u = span > 0 ? float((t - double(keys[k].time)) / double(span)) : 1.0f;
          if (t >= double(keys[k].time)) v = glm::mix(keys[k].value, keys[k + 1].value, EvaluateEase(track.ease, u));
          break;
        }
      }
    }
    switch (track.property) {
      case AnimatedProperty::AnchoredPosition:
        if (RectTransform* rt = RectTransform::Of(*o)) rt->SetAnchoredPosition({v.x, v.y});
        break;
      case AnimatedProperty::LocalScale: o->transform().SetLocalScale(glm::vec3(v)); break;
      case AnimatedProperty::LocalEulerAngles: o->transform().SetLocalEulerAngles(glm::vec3(v)); break;
      case AnimatedProperty::ColorAlpha:
        if (Graphic* g = o->GetComponent<Graphic>()) g->color.a = v.x;
        break;
      case AnimatedProperty::GroupAlpha:
        if (CanvasGroup* g = o->GetComponent<CanvasGroup>()) g->alpha = v.x;
        break;
      case AnimatedProperty::Active: break;
    }
  }
}

// Runs the events later than from and up to and including to. With steps 0.1 to 0.2 and 0.2 to
// 0.3, an event at 0.2 fires in the first step only, since both ends are shifted by the same
// epsilon.
bool Animator::FireEvents(double from, double to) {
  if (!ClipValid()) return false;
  const uint64_t serial = serial_;
  const int clipIndex = current_;
  for (size_t i : eventOrder_) {
    // The clip is looked up by index on each round, not held by reference, because an event may
    // have changed the clip list.
    if (size_t(clipIndex) >= clips.size() || i >= clips[size_t(clipIndex)].events.size()) return false;
    const AnimationEvent& e = clips[size_t(clipIndex)].events[i];
    if (double(e.time) > from + kTimeEpsilon && double(e.time) <= to + kTimeEpsilon) {
      // Copied: the call may destroy this animator (the dialog closes itself).
      const BoundCall call = e.call;
      call();
      if (!IsAlive() || serial != serial_) return false;
    }
  }
  return true;
}

void Animator::Advance(double dt) {
  if (!playing_) return;
  if (!ClipValid() || clips[size_t(current_)].tracks.size() != targets_.size()) {
    playing_ = false;  // the clip list was edited under a playing clip
    return;
  }
  const uint64_t serial = serial_;
  const AnimationClip& clip = clips[size_t(current_)];
  const double duration = clip.duration;
  double from = time_;
  double to = time_ + dt;
  if (clip.loop && duration > 0) {
    // Each round finishes one cycle. With duration 1, time 0.9 and dt 0.3, events up to 1.0 fire,
    // to becomes 0.2, and the code after the loop fires those from 0 to 0.2. The max keeps to from
    // going below zero when the end was reached by the epsilon alone.
    for (int n = 0; to >= duration - kTimeEpsilon && n < kMaxLoopsPerFrame; ++n) {
      if (!FireEvents(from, duration)) return;
      to = std::max(0.0, to - duration);
      from = -1;  // events at time 0 belong to the next cycle
    }
    // Matters when the loop stopped at its limit: the time still lands inside the clip, and the
    // events of the cycles left over are dropped.
    to = std::fmod(to, duration);
    time_ = to;
    Sample(to);
    if (serial == serial_ && IsAlive()) FireEvents(from, to);
    return;
  }
  const bool ends = to >= duration - kTimeEpsilon;
  if (ends) to = duration;
  // Stored before Sample and FireEvents, so that a Play started from either keeps its own time of
  // 0.
  time_ = to;
  Sample(to);
  if (serial != serial_ || !IsAlive()) return;
  if (!FireEvents(from, to)) return;
  if (!ends) return;
  // Cleared after the events, so currentClip() still names this clip while its last events run.
  playing_ = false;
  if (!clip.next.empty()) {
    const int next = FindClip(clip.next);
    if (next < 0) {
      Log::Warn("Animator " + sceneObject().Path() + ": clip " + clip.name + ": no next clip \"" + clip.next + "\"");
    } else if (isActiveAndEnabled()) {
      Play(next);
    }
  }
}

// A pending trigger goes before defaultClip. The swap empties pending_, so it is used for one
// enabling only.
void Animator::OnEnable() {
  std::string name;
  std::swap(name, pending_);
  if (name.empty()) name = defaultClip;
  if (name.empty()) return;
  const int index = FindClip(name);
  if (index < 0) {
    Log::Warn("Animator " + sceneObject().Path() + ": no clip \"" + name + "\" to play");
    return;
  }
  Play(index);
}

// Enabling again starts a clip from its beginning through OnEnable; the stopped one is not
// resumed.
void Animator::OnDisable() { playing_ = false; }

void Animator::Update() {
  if (!playing_ || startFrame_ == Time::frameCount()) return;
  Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace engine
