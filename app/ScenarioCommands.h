#pragma once
// [SECTION] ScenarioCommands: the script commands that play the game like a finger: touch, drag, click.
//
//   {"at": 0.5, "touch": "down", "x": 360, "y": 900}     down / move / up, screen pixels (y up)
//   {"at": 0.6, "drag": {"from": [360, 900], "to": [420, 900], "seconds": 0.2}}
//   {"at": 2.0, "click": "Canvas/ResultView/btnClaim"}   a UI button by object path

#include "engine/core/System.h"

namespace pomelix_app {

class ScenarioDriver;

/// Plays the drags of a script: down at the start point in the frame the line runs, a move
/// along the straight line every frame, up at the end point once its seconds are over.
class DragPlayer : public engine::System {
 public:
  static constexpr int kFingerId = 0;  // script touches and drags use one finger

  /// Starts a drag (replacing one still running, which is lifted where it is first).
  void Begin(float fromX, float fromY, float toX, float toY, float seconds);
  /// Advances the running drag (input stage, before the frame's touches are built).
  void OnInput() override;
  bool active() const { return active_; }

 private:
  bool active_ = false;
  bool justBegan_ = false;
  float fromX_ = 0, fromY_ = 0, toX_ = 0, toY_ = 0;
  float seconds_ = 0;
  double start_ = 0;       // unscaled time of the down
  float lastX_ = 0, lastY_ = 0;
};

/// Adds the touch, drag and click handlers to the driver, and the DragPlayer system to the
/// engine (so call it before the input system is added).
void InstallPlayCommands(ScenarioDriver& driver);

}  // namespace pomelix_app
