/*
 * Runs each coin flight as a routine that releases coins at intervals, scatters them around the
 * source and draws them to the target. Play checks the request and starts Fly, which keeps its
 * coins and offsets in local lists, so flights overlap without touching each other's coins. They
 * share only the template list, the settings and the counter behind the state dump's coin count.
 */
#include "presentation/EffectMan.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StateDump.h"
#include "engine/core/Time.h"
#include "engine/templates/ObjectTemplate.h"
#include "presentation/Coin.h"

namespace {

// Source and target at the same point would need no time at all; the coin then lands next frame.
constexpr float kMinFlyTime = 1e-4f;

float Lerp01(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

void EffectMan::SingletonInit() {
  engine::StateDump::Register("coins", [] {
    return std::to_string(EffectMan::HasInstance() ? EffectMan::Instance()->FlyingCoins() : 0);
  });
}

// Only the current singleton removes the entry; destroying another instance leaves it registered.
void EffectMan::OnDestroy() {
  if (_instance.get() == this) engine::StateDump::Unregister("coins");
}

// The prefab is appended before the range test, so a first call with kind 0 on an empty list finds
// its own template. A rejected call starts no flight and does not call onFinish.
void EffectMan::Play(int type, std::shared_ptr<engine::ObjectTemplate> prefab, const glm::vec3& source,
                     const glm::vec3& target, int count, std::function<void(int)> onFinish) {
  ResPrefab.push_back(std::move(prefab));
  if (type < 0 || type >= static_cast<int>(ResPrefab.size()) || !ResPrefab[static_cast<size_t>(type)]) {
    engine::Log::Error("EffectMan.Play: no coin template for kind " + std::to_string(type) + "; no coins flown");
    return;
  }
  // Fly divides generateTime by count, so zero must not get through.
  if (count < 1) {
    engine::Log::Error("EffectMan.Play: " + std::to_string(count) + " coins asked for; no coins flown");
    return;
  }
  StartRoutine(Fly(type, source, target, count, std::move(onFinish)));
}

// The parameters are taken by value because the routine outlives the Play call; references to the
// caller's arguments could dangle after the first suspension.
engine::Routine EffectMan::Fly(int type, glm::vec3 source, glm::vec3 target, int count,
                               std::function<void(int)> onFinish) {
  const float distance = glm::length(target - source);
  const float flyTime = std::max(distance / moveSpeed, kMinFlyTime);
  const float interval = generateTime / static_cast<float>(count);
  const float radius = distance * explosionRadius / 100.0f;
  const float progressSpeed = 1.0f / flyTime;
  // Holding its own pointer keeps the template alive and spares the flight from later changes to
  // ResPrefab.
  const std::shared_ptr<engine::ObjectTemplate> prefab = ResPrefab[static_cast<size_t>(type)];

  std::vector<Coin> coins;
  std::vector<glm::vec3> offsets;
  float clock = 0;
  int emitted = 0;
  bool firstArrivalReported = false;

  for (;;) {
    const float dt = engine::Time::deltaTime();
    if (emitted < count) {
      clock += dt;
      // Each coin costs one interval while k rises by one. With clock at half an interval the
      // first coin leaves and clock drops to minus half, which delays the next. At 2.5 intervals
      // two coins leave and half an interval is carried over.
      for (int k = 0; emitted < count && std::ceil(clock / interval) > static_cast<float>(k); ++k) {
        engine::SceneObject* coin = nullptr;
        if (engine::SceneObject* canvas = engine::Engine::Get().scenes().FindObject("Canvas")) {
          coin = engine::Instantiate(*prefab, source, glm::quat(1, 0, 0, 0));
          if (coin) {
            coin->SetActive(true);
            coin->transform().SetParent(&canvas->transform(), true);
            coin->transform().SetSiblingIndex(EFFECT_ZORDER);
            // Position and scale are set after parenting, so the coin starts at source with local
            // scale 1 whatever the new parent did to them.
            coin->transform().SetPosition(source);
            coin->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
          }
        } else {
          engine::Log::Error("EffectMan: the scene has no Canvas; a coin lands unseen");
        }
        // A coin that could not be made counts as landed at once, so the flight still ends.
        coins.emplace_back(type, coin);
        offsets.push_back(engine::Random::InsideUnitSphere() * radius);
        ++flyingCoins_;
        ++emitted;
        clock -= interval;
      }
    }

    // Walking backwards lets a landed coin be erased without skipping one, since only entries
    // already handled shift. Both lists share indices and must be erased together.
    for (int i = static_cast<int>(coins.size()) - 1; i >= 0; --i) {
      Coin& c = coins[static_cast<size_t>(i)];
      engine::SceneObject* object = c.mTransform.get();
      if (object) {
        // The scatter is complete at progress 0.2, while the pull to the target runs over the
        // whole flight and cancels the offset at progress 1.
        const float t1 = std::clamp(5.0f * c.mMoveTime, 0.0f, 1.0f);
        const float t2 = std::clamp(c.mMoveTime, 0.0f, 1.0f);
        const glm::vec3 p = source + offsets[static_cast<size_t>(i)] * t1;
        object->transform().SetPosition(p + (target - p) * t2);
      }
      // Speed grows from a tenth to the full rate as progress rises, so a flight lasts about 2.56
      // times flyTime: 1000 units at 2500 per second gives 0.4 s and roughly one second in the
      // air.
      c.mMoveTime += Lerp01(0.1f, 1.0f, c.mMoveTime) * progressSpeed * dt;
      // A coin destroyed under us (its scene went away) has landed too: the reward must not hang on it.
      if (c.mMoveTime >= 1.0f || !object) {
        if (!firstArrivalReported && onFinish) {
          firstArrivalReported = true;
          onFinish(0);
        }
        if (object) engine::Destroy(object);
        coins.erase(coins.begin() + i);
        offsets.erase(offsets.begin() + i);
        --flyingCoins_;
      }
    }

    if (emitted >= count && coins.empty()) break;
    co_await engine::NextFrame();
  }

  if (onFinish) {
    onFinish(1);
  } else {
    engine::Log::Info("onFinish onFinish onFinish == null");
  }
}
