#pragma once
// [SECTION] Autoplay: a bot that plays the levels through the same touches as a finger.
//
// Each frame in a running level it reads the track ahead — every collider of the level with its
// tag, the moving parts moved forward in time by their own rules, the holes — and plans the
// body's sideways path over the next seconds (a shortest path over time and position whose
// costs are the cuts the rules would make, the falls and the pick-ups). It then drags a finger
// towards the plan. It swipes to start after a seeded random wait (so moving parts meet it in
// different phases from run to run, as they meet people), and logs each level's outcome.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/mesh/Bounds.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace Pomelix {
class PomelixGameView;
}

namespace pomelix_app {

/// What the planner knows about one collider of the level.
struct TrackThing {
  enum class Kind { Obstacle, Bottom, Hole, Pickup };
  Kind kind = Kind::Obstacle;
  int group = 0;                      // bottom obstacles
  engine::Ref<engine::Collider> collider;
  engine::Ref<engine::SceneObject> mover;  // the moving ancestor (or itself), or none
  glm::mat4 relative{1.0f};           // collider's world matrix in the mover's space
  engine::Bounds local;               // the collider's box in its own space
};

class Autoplay : public engine::System {
 public:
  static constexpr float kLookahead = 1.6f;        // seconds planned ahead
  static constexpr int kFramesPerStep = 1;         // plan resolution: every frame, as contacts are tested
  static constexpr float kGrid = 0.05f;            // units between planned positions
  static constexpr float kMaxStepPerFrame = 0.3f;  // units the finger moves the body per frame
  static constexpr float kMargin = 0.06f;          // safety around predicted obstacles, units

  /// quitWhenDone: stop the run (exit 0) once the last level has been won.
  explicit Autoplay(bool quitWhenDone) : quitWhenDone_(quitWhenDone) {}

  void OnInput() override;

  /// Where the body should be (bounds centre x) two frames from now; public for tests.
  float PlanTarget(const Pomelix::PomelixGameView& view);
  /// The predicted world box of a thing secondsAhead from now.
  engine::Bounds Predict(const TrackThing& thing, float secondsAhead) const;

 protected:
  struct Pose {
    glm::mat4 world{1.0f};  // the collider's predicted world matrix
    engine::Bounds box;     // its world box then (what a cut measures)
  };
  /// What the bot knows this frame: the body (body_), the things on the track (things_) and
  /// their poses at each plan step (predicted_). This bot knows everything, exactly.
  virtual void Model(const Pomelix::PomelixGameView& view);
  /// The least-cost sideways path over the model from body_'s centre; the x of its first step.
  float Plan(const Pomelix::PomelixGameView& view);
  /// Once a frame in Start: plans and moves the finger towards the plan.
  virtual void Steer(Pomelix::PomelixGameView& view);
  /// A level's attempt begins (a new level or a restart): draw what varies per attempt.
  virtual void OnAttempt() {}
  /// Every collider of the level with its tag, into things_.
  void Collect(const Pomelix::PomelixGameView& view);
  Pose PredictPose(const TrackThing& thing, float secondsAhead) const;
  void Finger(int phase, float x);

  std::vector<TrackThing> things_;
  std::vector<std::vector<Pose>> predicted_;            // per thing, per plan step
  engine::Bounds body_;                                 // the body's bounds as the plan starts from them
  double poseLag_ = 0;  // seconds the clock runs ahead of the moving parts' poses (at input time, one frame)
  float maxStepPerFrame_ = kMaxStepPerFrame;            // how far the plan may move the body per frame, units
  float margin_ = kMargin;                              // room it keeps from what cuts or swallows, units
  bool planSafe_ = true;                                // the last plan found a way without a loss
  bool fingerDown_ = false;
  float fingerX_ = 360;

 private:
  float Danger(const Pomelix::PomelixGameView& view, int step, float centerX, float width) const;
  void Report(const Pomelix::PomelixGameView& view);
  /// The dialogs after a level: claims plainly, declines the skin offer, opens the chests the
  /// keys allow, restarts a lost level; one press per settled dialog.
  void AnswerDialogs();

  bool quitWhenDone_;
  engine::Ref<Pomelix::PomelixGameView> view_;   // the view of the level being played
  int startFrames_ = 0;
  int startDelay_ = 20;  // frames the bot waits before its start swipe, drawn per level
  int levelId_ = 0;
  int cuts_ = 0;
  uint32_t lastBody_ = 0;
  bool reported_ = false;
  int won_ = 0;
  int lost_ = 0;
  int dialogFrames_ = 0;  // frames the top dialog has been left to settle
  std::string pressed_;   // the last button pressed on a dialog
  int pressedAgain_ = 0;  // presses of that same button in a row
};

}  // namespace pomelix_app
