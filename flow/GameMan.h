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

/// Books the results of the levels, enters the next one, draws the rewards and grants the skins;
/// the level view registers itself here and the contacts reach it through here. Its counters
/// live for one process.
class GameMan : public SceneSingleton<GameMan> {
 public:
  engine::Ref<LevelView> gameView;        // the level view in the scene, or none
  int successCount = 0;                   // wins since the process started
  int failedCount = 0;                    // losses since the last win or skip
  std::vector<std::shared_ptr<BoxConfig>> boxConfigs;  // rewards still in the open chest room
  int unlockBoxCount = 0;                 // chests opened in the open chest room
  std::vector<int> bottomObstacleGroups;  // groups that cut the body from below in this level
  bool magnetState = false;               // a magnet is pulling the diamonds in
  bool hasKey = false;                    // the level shows its key (the level builder sets it)
  bool saveNoticeShown = false;           // the no-save notice of this process is out

  /// Starts the automatic popups with the game manager: they count its results and watch every
  /// level view it registers, the first level of a run included.
  void SingletonInit() override;

  /// The level view started (does nothing).
  void OnGameStart() {}
  /// Once per process, when a level view starts: if nothing of this session can be saved, tells
  /// the player so in a notice (why, in the current language) and logs it.
  void ShowSaveNoticeOnce();
  /// Books a win: one result more for the popups, "LevelPass", the next level (up to one past the
  /// last), the win counted and the losses forgotten.
  void OnGameWin();
  /// Books a loss at progress (0 to 1 of the track, clamped): "LevelFail" with the whole percent.
  void OnGameEnd(float progress);
  /// Loads the game scene for the player's level; past the last level, the "all_completed"
  /// notice first, whose button loads it.
  void CheckAndEnterGameScene();
  /// Moves on one level without a win and enters it.
  void SkipLevel();
  /// The table row of the player's level, or nullptr.
  std::shared_ptr<LevelConfig> GetLevelConfig() const;
  /// A claim multiplier drawn from Constant::MultiClaimPossibility (5 to 10).
  int GetPassWinMulti() const;
  /// A diamond amount drawn from Constant::MultiDiamondsPossibility (100 to 500).
  int GetDiamondsMulti() const;
  /// A draw over (minimum, maximum, weight) rows: 0..99 walks the running sum of the weights,
  /// then a uniform value from the row's minimum to its maximum; past the last weight, the first row.
  static int GetRandomCfg(std::span<const PossibilityRow> possibilityCfg);
  /// The nine rewards of a chest room: a skin not owned (500 diamonds when all are) first, then
  /// two of 100..119 and six of 20..49 diamonds.
  std::vector<std::shared_ptr<BoxConfig>> GetBoxRewards() const;
  /// Takes one reward out of boxConfigs at random, the first (headline) one held back from the
  /// first chests; nullptr (logged) when none is left.
  std::shared_ptr<BoxConfig> RandomBox();
  /// A skin of list the player does not own, uniformly; nullptr when all are owned.
  std::shared_ptr<SkinConfig> GetRandomSkinCfg(const std::vector<std::shared_ptr<SkinConfig>>& list) const;
  /// Every skin of list is owned.
  bool IsSkinAllUnlocked(const std::vector<std::shared_ptr<SkinConfig>>& list) const;
  /// The skin the result screen's progress is for: the waiting one, or a new one drawn among those
  /// not owned (stored); 0 when all are owned. A waiting skin owned meanwhile starts over.
  int GetOrGenerateSkinId();
  /// A skin bought at random: owned, worn, its price paid, "RandomGetSkin", the next price raised.
  void OnRandomSkinOwned(const SkinConfig& skin);
  /// A skin paid by a video: owned, worn, "WatchGetSkin".
  void OnWatchAdsSkinOwned(const SkinConfig& skin);
  /// The level view shows the store's reminder: before the first visit, or while a random unlock
  /// is affordable.
  bool CanShowSkinReminder() const;
  /// Notes that group (above 0) cut the body from below in this level.
  void AddBottomObstacleGroup(int group);
  /// group has not cut the body from below in this level (groups of 0 or less always may).
  bool CanTriggerBottomObstacle(int group) const;
  /// Forgets the groups (a new level).
  void ClearBottomObstacleGroups() { bottomObstacleGroups.clear(); }
  /// Asks for the review prompt after the 1st, 3rd, 5th... win; true when it was asked for.
  bool ShowRate();
  /// Registers the local notifications after the second win.
  void ShowNotification();

  // Contact forwarding: each calls the level view's operation of the same name (LevelView), and
  // does nothing when no view is registered.
  /// A side obstacle obj met the body.
  void SlicePlayer(engine::SceneObject* obj);
  /// An obstacle rising from the ground met the body.
  void SliceBottomPlayer(engine::SceneObject* obj);
  /// The body reached the finish.
  void OnGameSuccess();
  /// The body touched the diamond gold.
  void OnCollectGold(engine::SceneObject* gold);
  /// The body touched a magnet.
  void OnMeetMagnet();
  /// The body touched the key obj.
  void OnMeetKey(engine::SceneObject* obj);
  /// The body ran into the hole obj.
  void OnMeetHole(engine::SceneObject* obj);
  /// The body touched a chest box.
  void OnCollectChestBox();
  /// The level view's current body, or nullptr.
  engine::SceneObject* GetCurrentPlayer() const;
  /// The level view's forward speed (0 without a view).
  float GetMoveSpeed() const;
};

}  // namespace Pomelix
