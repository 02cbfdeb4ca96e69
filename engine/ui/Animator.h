#pragma once
// [SECTION] Animator: plays data-defined clips (AnimationClip) on triggers such as "CloseUI".

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "engine/ui/AnimationClip.h"

namespace engine {

class SceneObject;

/// One clip plays at a time. SetTrigger starts the clip of that name from its start (the first
/// pose is applied at once; time advances from the next frame on). Time is unscaled by default,
/// so dialogs animate while the game is paused.
class Animator : public Component {
 public:
  std::vector<AnimationClip> clips;
  std::string defaultClip;    // played whenever the animator is enabled ("" = none); loop it for an idle
  bool unscaledTime = true;   // false: follows the game's time scale

  /// Plays the clip called name (restarting it if it plays). Unknown names are logged. Set while
  /// the object is inactive, it plays when the object becomes active.
  void SetTrigger(const std::string& name);
  /// True when a clip of that name exists.
  bool HasClip(const std::string& name) const;
  /// Name of the clip playing ("" when none).
  std::string currentClip() const;
  /// Seconds into the current clip.
  float currentTime() const { return float(time_); }
  /// A clip is running (a finished non-looping clip is not).
  bool isPlaying() const { return playing_; }

  // Component hooks: enabling plays the pending trigger or defaultClip; Update advances time.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static constexpr auto Fields = std::tuple{Field("clips", &Animator::clips), Field("defaultClip", &Animator::defaultClip),
                                            Field("unscaledTime", &Animator::unscaledTime)};

 private:
  int FindClip(const std::string& name) const;
  bool ClipValid() const;
  void Play(int index);
  void Advance(double dt);
  void Sample(double t);
  bool FireEvents(double from, double to);  // false when an event stopped or replaced the clip

  int current_ = -1;
  double time_ = 0;
  bool playing_ = false;
  uint64_t startFrame_ = 0;
  uint64_t serial_ = 0;       // bumped by every Play, to notice a clip replaced from an event
  std::string pending_;       // trigger set while inactive
  std::vector<Ref<SceneObject>> targets_;  // per track of the current clip
  std::vector<size_t> eventOrder_;         // current clip's events by time
};

}  // namespace engine
