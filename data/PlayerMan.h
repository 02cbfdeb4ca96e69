#pragma once
// [SECTION] PlayerMan: owns the player record, writes it at every change, posts what changed.

#include <string>

#include "data/PlayerInfo.h"
#include "shell/SceneSingleton.h"

namespace Pomelix {

/// The only owner and writer of the player record. Every change writes the whole record to the
/// key-value store before it returns (a failed write is logged, the change stays in memory) and
/// posts "UpdateDiamonds", "UpdateSkin" or "UpdateItem" where the views show it. Times are the
/// local wall clock in ms, days its day numbers (Utils).
class PlayerMan : public SceneSingleton<PlayerMan> {
 public:
  static inline const std::string PLAYER_KEY = "pomelix_player_key";
  /// Key under which an unreadable stored record is kept before a new one is started.
  static inline const std::string BACKUP_KEY = "pomelix_player_key_unreadable";

  PlayerInfo player = PlayerInfo::CreateDefault();  // the live record; change it only through the operations

  /// Once per process: reads the stored record (a new one when empty), then repairs it.
  void InitData();
  /// Writes the whole record under PLAYER_KEY.
  void FlushToStorage();
  /// InitData has run.
  bool inited() const { return inited_; }
  /// Why the record will not outlive this session, if it will not.
  enum class NoSave {
    None,          ///< every change is stored
    StoreUnusable, ///< the store could not be opened (a read-only folder, a full disk, a folder in its place)
    StoreNewer,    ///< the store belongs to a newer version of the game and is left to it
  };
  /// Decided when the store was opened at start; the record lives in memory only unless None.
  NoSave SaveProblem() const;

  /// The next level to play, 1 upward.
  int GetLevel() const { return player.level; }
  /// Raises the level to level; a lower or equal one changes nothing.
  void SetLevel(int level);
  /// Sets the level whatever it is (the level panel).
  void ForceSetLevel(int level);
  /// Adds diamonds (negative spends; no lower bound, callers check the balance) and posts
  /// "UpdateDiamonds". A gain logs an error when reason is empty and, with hasAudio, plays
  /// "add_diamonds" with a short vibration. buyItemName and buyItemCount are not used.
  void AddDiamonds(int diamonds, const std::string& reason, const std::string& buyItemName, int buyItemCount,
                   bool hasAudio);
  /// The diamond total.
  int GetDiamonds() const { return player.diamonds; }
  /// The skin is owned (an ended trial is not).
  bool HasSkin(int id) const;
  /// The skin the body is built from.
  int GetCurrentSkinId() const { return player.currentSkinId; }
  /// Wears skin id and posts "UpdateSkin"; the skin already worn changes and posts nothing.
  void SetCurrentSkinId(int id);
  /// Owns skin id and tracks "OwnedSkin" with the number of skins in the map.
  void SetClaimedSkin(int id);
  /// No longer owns skin id (it stays in the map as false).
  void RemoveClaimedSkin(int id);
  /// Starts a 12-hour trial of skinId from now.
  void SetSkinTime(int skinId);
  /// When the trial of skinId ends, ms; 0 when it has none.
  int64_t GetSkinTime(int skinId) const;
  /// A trial of skinId is running now.
  bool IsExperienceSkin(int skinId) const;
  /// Ends the trial of skinId and its ownership.
  void ClearExperienceSkin(int skinId);
  /// The count of an item, 0 when it has none.
  int GetItemCount(ItemType type) const;
  /// Adds count items (clamped to the int range) and posts "UpdateItem".
  void AddItem(ItemType type, int count);
  /// Sets the item's count and posts "UpdateItem".
  void SetItem(ItemType type, int count);
  /// Takes one item and posts "UpdateItem"; false, changing nothing, when there is none.
  bool UseItem(ItemType type);
  /// Marks the key of level as picked up; not written until the next change.
  void AddKeyCollectedLevel(int level);
  /// The key of level was picked up.
  bool IsKeyColledted(int level) const;
  static constexpr int kMaxKeys = 3;  // the chest room's key slots: a fourth key is never held
  /// One key more, saved; at kMaxKeys already it stays (logged) and nothing is written.
  void AddCurrentKeyCount();
  /// One key less (no lower bound).
  void ReduceCurrentKeyCount();
  /// Sets the keys held.
  void SetCurrentKeyCount(int count);
  /// One more skin unlocked at random (raises the next price).
  void AddRandomSkinCount();
  /// The player has opened the skin store from the level view.
  void SetSkinGuided();
  /// Sets the rated flag (nothing reads it).
  void SetRated();
  /// Sets the guided flag (nothing reads it).
  void SetGuided(bool guided);
  /// Counts an interstitial shown.
  void AddInterstitialAdCount();
  /// Counts a rewarded video that paid out.
  void AddRewardedAdCount();
  /// Days since the record was made, 1 on its first day.
  int64_t GetRegisterDay() const;
  /// Today's day number.
  int CurrentDay() const;
  /// Moves the login-day counter on by one when claimed and a new day began (logs an error when
  /// the clock went back), stores today as the last login day; returns the counter, at least 1.
  int CheckConsecutiveLoginDay(bool claimed);
  /// The daily bonus was claimed on day: stores it and moves the day counter on by one.
  void SetLastClaimDailyBonusDay(int day);
  /// Progress towards the skin in waitSkinId, 0 to 1.
  void SetSkinPercent(float percent);
  /// The skin the result screen's progress is for (0: none chosen yet).
  void SetWaitSkinId(int skinId);

  /// Fills missing maps ({1: true} skins, empty trial and key maps); not written by itself.
  static void FixPlayer(PlayerInfo& p);

 private:
  bool inited_ = false;
};

}  // namespace Pomelix
