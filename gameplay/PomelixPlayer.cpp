/*
 * Turns physics contacts of the body into GameMan calls, chosen by the other object's tag. GameMan
 * gets its call before anything is destroyed here, so it still sees the object in place. Gold, Key
 * and Obstacle objects are only handed over; this component does not remove them.
 */
#include "gameplay/PomelixPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "flow/GameMan.h"

namespace Pomelix {

void PomelixPlayer::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& o = other.sceneObject();
  const std::string tag = o.tag;
  engine::Log::Info(tag);
  GameMan* man = GameMan::Instance();
  if (tag == "Obstacle") {
    man->SlicePlayer(&o);
  } else if (tag == "BottomObstacle") {
    man->SliceBottomPlayer(&o);
    // Only the box collider goes; the obstacle object itself stays in the scene.
    if (auto* box = o.GetComponent<engine::BoxCollider>()) engine::Destroy(box);
  } else if (tag == "Finish") {
    man->OnGameSuccess();
  } else if (tag == "Gold") {
    man->OnCollectGold(&o);
  } else if (tag == "Magnet") {
    man->OnMeetMagnet();
    engine::Destroy(&o);
  } else if (tag == "Key") {
    man->OnMeetKey(&o);
  } else if (tag == "Hole") {
    man->OnMeetHole(&o);
    engine::Destroy(&o);
  } else if (tag == "ChestBox") {
    man->OnCollectChestBox();
    engine::Destroy(&o);
  }
}

void PomelixPlayer::OnCollisionEnter(engine::Collider& other) {
  engine::Log::Info("collision with " + other.sceneObject().tag);
}

}  // namespace Pomelix
