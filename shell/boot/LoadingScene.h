#pragma once
// [SECTION] LoadingScene: the start-up entry into this title.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

/// Sets language and graphics quality, selects this title, runs the game entry and loads the
/// game scene. The start-up scene triggers OnEnterGameScene once.
class LoadingScene : public engine::Component {
 public:
  static constexpr int kLowMemoryMb = 2048;   // at or below: quality 0
  static constexpr int kHighMemoryMb = 3097;  // at or above: quality 5; in between: 3

  /// The start-up entry; bound in the start-up scene.
  void OnEnterGameScene();
  /// Forgets the tracked sound effects.
  void OnDestroy() override;
  /// Still here after the requested game scene should have replaced this one: its load failed
  /// (logged by the scene manager); start-up stops and the app exits with a failure.
  void Update() override;

  /// Quality level for a device with memoryMb of system memory: 0, 3 or 5.
  static int ChooseQualityLevel(int memoryMb);

  static constexpr auto Methods = std::tuple{engine::Method("OnEnterGameScene", &LoadingScene::OnEnterGameScene)};

 private:
  bool gameSceneRequested_ = false;
};
