#pragma once
// [SECTION] PlayerMan: owns the player record, writes it at every change, posts what changed.

#include <string>

#include "data/PlayerInfo.h"
#include "shell/SceneSingleton.h"

namespace Pomelix {

class PlayerMan : public SceneSingleton<PlayerMan> {
 public:
  static inline const std::string PLAYER_KEY = "pomelix_player_key";
  /// Key under which an unreadable stored record is kept before a new one is started.
  static inline const std::string BACKUP_KEY = "pomelix_player_key_unreadable";

  PlayerInfo player = PlayerInfo::CreateDefault();

  /// Once per process: reads the stored record (a new one when empty), then repairs it.
  void InitData();
  void FlushToStorage();
  bool inited() const { return inited_; }

  int GetLevel() const { return player.level; }
  void SetLevel(int level);
  void ForceSetLevel(int level);
  void AddDiamonds(int diamonds, const std::string& reason, const std::string& buyItemName, int buyItemCount,
                   bool hasAudio);
  int GetDiamonds() const { return player.diamonds; }
  bool HasSkin(int id) const;
  int GetCurrentSkinId() const { return player.currentSkinId; }
  void SetCurrentSkinId(int id);
  void SetClaimedSkin(int id);
  void RemoveClaimedSkin(int id);
  void SetSkinTime(int skinId);
  int64_t GetSkinTime(int skinId) const;
  bool IsExperienceSkin(int skinId) const;
  void ClearExperienceSkin(int skinId);
  int GetItemCount(ItemType type) const;
  void AddItem(ItemType type, int count);
  void SetItem(ItemType type, int count);
  bool UseItem(ItemType type);
  void AddKeyCollectedLevel(int level);
  bool IsKeyColledted(int level) const;
  static constexpr int kMaxKeys = 3;  // the chest room's key slots: a fourth key is never held
  /// One key more, saved; at kMaxKeys already it stays (logged) and nothing is written.
  void AddCurrentKeyCount();
  void ReduceCurrentKeyCount();
  void SetCurrentKeyCount(int count);
  void AddRandomSkinCount();
  void SetSkinGuided();
  void SetRated();
  void SetGuided(bool guided);
  void AddInterstitialAdCount();
  void AddRewardedAdCount();
  int64_t GetRegisterDay() const;
  int CurrentDay() const;
  int CheckConsecutiveLoginDay(bool claimed);
  void SetLastClaimDailyBonusDay(int day);
  void SetSkinPercent(float percent);
  void SetWaitSkinId(int skinId);

  /// Fills missing maps ({1: true} skins, empty trial and key maps); not written by itself.
  static void FixPlayer(PlayerInfo& p);

 private:
  bool inited_ = false;
};

}  // namespace Pomelix
