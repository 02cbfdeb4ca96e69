#pragma once
// [SECTION] GameMan: the hub of the game flow — the level view, result booking, next level,
// the reward draws and skin grants, bottom-obstacle groups, rating and notification prompts.

#include <memory>
#include <span>
#include <vector>

#include "data/Configs.h"
#include "data/Constant.h"
#include "engine/core/Ref.h"
#include "flow/LevelView.h"
#include "shell/SceneSingleton.h"

namespace Pomelix {

class GameMan : public SceneSingleton<GameMan> {
 public:
  engine::Ref<LevelView> gameView;        // the level view in the scene, or none
  int successCount = 0;                   // wins since the process started
  int failedCount = 0;                    // losses since the last win or skip
  std::vector<std::shared_ptr<BoxConfig>> boxConfigs;
  int unlockBoxCount = 0;
  std::vector<int> bottomObstacleGroups;
  bool magnetState = false;
  bool hasKey = false;

  /// Starts the automatic popups with the game manager: they count its results and watch every
  /// level view it registers, the first level of a run included.
  void SingletonInit() override;

  void OnGameStart() {}
  void OnGameWin();
  void OnGameEnd(float progress);
  void CheckAndEnterGameScene();
  void SkipLevel();
  std::shared_ptr<LevelConfig> GetLevelConfig() const;
  int GetPassWinMulti() const;
  int GetDiamondsMulti() const;
  static int GetRandomCfg(std::span<const PossibilityRow> possibilityCfg);
  std::vector<std::shared_ptr<BoxConfig>> GetBoxRewards() const;
  std::shared_ptr<BoxConfig> RandomBox();
  std::shared_ptr<SkinConfig> GetRandomSkinCfg(const std::vector<std::shared_ptr<SkinConfig>>& list) const;
  bool IsSkinAllUnlocked(const std::vector<std::shared_ptr<SkinConfig>>& list) const;
  int GetOrGenerateSkinId();
  void OnRandomSkinOwned(const SkinConfig& skin);
  void OnWatchAdsSkinOwned(const SkinConfig& skin);
  bool CanShowSkinReminder() const;
  void AddBottomObstacleGroup(int group);
  bool CanTriggerBottomObstacle(int group) const;
  void ClearBottomObstacleGroups() { bottomObstacleGroups.clear(); }
  bool ShowRate();
  void ShowNotification();

  // Contact forwarding to the level view (nothing when no view is registered).
  void SlicePlayer(engine::SceneObject* obj);
  void SliceBottomPlayer(engine::SceneObject* obj);
  void OnGameSuccess();
  void OnCollectGold(engine::SceneObject* gold);
  void OnMeetMagnet();
  void OnMeetKey(engine::SceneObject* obj);
  void OnMeetHole(engine::SceneObject* obj);
  void OnCollectChestBox();
  /// The level view's current body, or nullptr.
  engine::SceneObject* GetCurrentPlayer() const;
  /// The level view's forward speed (0 without a view).
  float GetMoveSpeed() const;
};

}  // namespace Pomelix
