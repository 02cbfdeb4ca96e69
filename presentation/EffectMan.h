#pragma once
// [SECTION] EffectMan: flies a stream of coin images across the UI from a source point to a
// target point (claimed diamonds flying to the counter).

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Routine.h"
#include "shell/SceneSingleton.h"

namespace engine {
class ObjectTemplate;
}

/// Each Play starts one flight; several may run at once. Coins are UI objects under "Canvas",
/// made when they leave and destroyed when they arrive.
class EffectMan : public SceneSingleton<EffectMan> {
 public:
  int EFFECT_ZORDER = 2000;       // sibling index a coin is inserted at (past the end: in front)
  float generateTime = 0.3f;      // seconds over which all coins of one flight leave
  float explosionRadius = 40;     // scatter radius, percent of the source-to-target distance
  float moveSpeed = 2500;         // UI world units (screen pixels) per second; 3000 on tablets
  std::vector<std::shared_ptr<engine::ObjectTemplate>> ResPrefab;  // coin templates, by kind

  /// Appends prefab to ResPrefab and flies count coins of kind type from source to target (world
  /// positions). onFinish(0) when the first coin arrives, onFinish(1) when the last one has.
  void Play(int type, std::shared_ptr<engine::ObjectTemplate> prefab, const glm::vec3& source,
            const glm::vec3& target, int count, std::function<void(int)> onFinish);

  /// Coins in flight now, over every running flight.
  int FlyingCoins() const { return flyingCoins_; }

  /// Registers the "coins" part of the state line.
  void SingletonInit() override;
  void OnDestroy() override;

 private:
  engine::Routine Fly(int type, glm::vec3 source, glm::vec3 target, int count, std::function<void(int)> onFinish);
  int flyingCoins_ = 0;
};
