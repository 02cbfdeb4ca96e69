#include "gameplay/FruitLevelComponent.h"

#include <algorithm>

#include "data/PlayerMan.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "flow/GameMan.h"
#include "gameplay/HoleComponent.h"
#include "gameplay/PomelixChestBox.h"
#include "gameplay/PomelixKey.h"
#include "gameplay/PomelixMagnet.h"

namespace Pomelix {

void FruitLevelComponent::Init() {
  engine::SceneObject* key = nullptr;
  engine::SceneObject* magnet = nullptr;
  engine::SceneObject* chestBox = nullptr;
  // Lets Init run again without listing a hole twice.
  holes.clear();
  for (engine::Transform* child : transform().children()) {
    engine::SceneObject& o = child->sceneObject();
    if (o.GetComponent<PomelixKey>()) {
      key = &o;
    } else if (o.GetComponent<PomelixMagnet>()) {
      magnet = &o;
    } else if (o.GetComponent<PomelixChestBox>()) {
      chestBox = &o;
    } else if (o.GetComponent<HoleComponent>()) {
      holes.emplace_back(&o);
    }
  }
  RefreshKey(key);
  RefreshMagnet(magnet);
  RefreshChestBox(chestBox);
}

void FruitLevelComponent::RefreshKey(engine::SceneObject* keyObj) {
  if (!keyObj) return;
  GameMan* man = GameMan::Instance();
  const auto config = man->GetLevelConfig();
  const int levelId = config ? config->id : 0;
  if (PlayerMan::Instance()->IsKeyColledted(levelId)) {
    keyObj->SetActive(false);
    man->hasKey = false;
    return;
  }
  // A player holding every key the chest room takes is offered none: the HUD and the room have
  // three slots, and a fourth key would open a fourth chest. The draw is made all the same so
  // that the level's other draws come out as they would.
  const bool drawn = engine::Random::Range(0, 100) < 60;
  const bool show = drawn && PlayerMan::Instance()->player.currentKeyCount < PlayerMan::kMaxKeys;
  keyObj->SetActive(show);
  man->hasKey = show;
}

void FruitLevelComponent::RefreshMagnet(engine::SceneObject* magnetObj) {
  if (!magnetObj) return;
  // Failures raise the chance by 10 each: 2 give 60, and from 4 on it stays at 80.
  const int chance = std::min(40 + 10 * GameMan::Instance()->failedCount, 80);
  magnetObj->SetActive(engine::Random::Range(0, 100) < chance);
}

void FruitLevelComponent::RefreshChestBox(engine::SceneObject* chestBoxObj) {
  if (!chestBoxObj) return;
  chestBoxObj->SetActive(engine::Random::Range(0, 100) < 40);
}

}  // namespace Pomelix
