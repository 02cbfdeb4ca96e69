#pragma once
// [SECTION] LevelView: what the game flow asks of the level view in the scene.

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}

namespace Pomelix {

/// The level view as GameMan and PopupMan see it. The view (gameplay's PomelixGameView, the one
/// implementation) registers itself in GameMan.gameView and is held weakly there; the flow calls
/// it without knowing the gameplay layer above it.
class LevelView : public engine::Component {
 public:
  /// The body met a side obstacle obj: cut it, or lose when it is already too narrow.
  virtual void SlicePlayer(engine::SceneObject* obj) = 0;
  /// The body met an obstacle rising from the ground: cut a slab off its underside.
  virtual void SliceBottomPlayer(engine::SceneObject* obj) = 0;
  /// The body reached the finish.
  virtual void OnGameSuccess() = 0;
  /// The body touched a diamond.
  virtual void OnCollectGold(engine::SceneObject* gold) = 0;
  /// The body touched a magnet.
  virtual void OnMeetMagnet() = 0;
  /// The body touched a key.
  virtual void OnMeetKey(engine::SceneObject* obj) = 0;
  /// The body ran into a hole.
  virtual void OnMeetHole(engine::SceneObject* obj) = 0;
  /// The body touched a chest box.
  virtual void OnCollectChestBox() = 0;
  /// The current body, or nullptr; good for the current call only.
  virtual engine::SceneObject* GetCurrentPlayer() const = 0;
  /// Forward speed of the body, units per second.
  virtual float GetMoveSpeed() const = 0;
  /// True while the level waits for its start swipe (nothing played yet, or back after a revive).
  virtual bool IsWaitingForStart() const = 0;
};

}  // namespace Pomelix
