#pragma once
// [SECTION] PopupMan: the dialogs that open on their own between levels — the end of a trial
// skin, the daily bonus, the chest room once three keys are held, and the watch-ads offers
// (a free trial skin, a spin of the lucky wheel), paced by the level results of this run.
//
// The checks run when a new level view waits for its start swipe (see Update and
// docs/popups.md), never while a level is played and never over another dialog.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "shell/SceneSingleton.h"
#include "shell/TTEvent.h"

namespace Pomelix {

struct SkinConfig;

/// One watch-ads offer: checkAction tries to open it (true when it opened a dialog) and hands
/// the result callback on to the dialog's outcome; count is how often it opened since the last
/// reset.
class WatchAdsEntity {
 public:
  using CheckAction = std::function<bool(std::function<void(bool)>)>;
  /// An offer opened c times so far.
  WatchAdsEntity(int c, CheckAction action) : checkAction(std::move(action)), count(c) {}

  CheckAction checkAction;
  int count = 0;
};

/// Counts level results and decides the automatic popups. Nothing of it is stored: the pacing
/// and the offer limits count within one run.
class PopupMan : public SceneSingleton<PopupMan> {
 public:
  static constexpr float kLevelStartDelay = 0.5f;    // real seconds a new level shows before a popup
  static constexpr const char* kSkinOffer = "skin";
  static constexpr const char* kWheelOffer = "wheel";

  int currentStep = 2;     // results between two attempts at a watch-ads offer
  int lastPopCount = 0;    // resultCount at the last attempt
  int resultCount = 0;     // wins and losses since the process started
  int allPopedResult = 0;  // resultCount when an attempt found no offer left; 0 while offers are left
  std::map<std::string, std::unique_ptr<WatchAdsEntity>> watchAdsMap;  // owns the offers
  std::vector<WatchAdsEntity*> watchAdsList;  // the same offers, sorted by count before each attempt
  int dailyBonusPopDay = -1;  // day number of the last automatic daily bonus of this run
  int boxShownResult = -1;    // resultCount when a chest room last opened, whoever opened it

  /// Registers the offers "skin" (free trial skin) and "wheel" (a video opens the lucky wheel)
  /// and listens for opened dialogs (to see chest rooms opened by the result screen).
  void SingletonInit() override;
  /// Stops listening.
  void OnDestroy() override;
  /// Watches for a new level view waiting for its start swipe and then runs OnLevelReady once
  /// for it, kLevelStartDelay after it appeared, unless play has begun or a dialog is open.
  void Update() override;

  /// One more level result (GameMan, after every win and loss).
  void AddResultCount() { ++resultCount; }
  /// A skin for a free offer: uniform among the skins in table order whose type is not Reward,
  /// which are not owned and not in a running trial; nullptr when there is none.
  std::shared_ptr<SkinConfig> GetRandomSkinConfig() const;

  /// What a new level shows: CheckExpiredSkin, else CheckDailyBonus, else, when a result was
  /// booked since the last level and no chest room opened for it, TryShowPassPopup. True when a
  /// dialog opened.
  bool OnLevelReady();
  /// CheckExpiredSkin, then CheckDailyBonus when it opened nothing.
  void CheckAutoPopup();
  /// Opens the expiry offer for every trial skin that has ended, all at once; true when at least
  /// one opened. Watched: owned for good. Declined: no longer owned, and skin 1 is worn when the
  /// worn skin is no longer owned.
  bool CheckExpiredSkin();
  /// Opens the daily bonus above level DailyBonusOpenLevel when today is unclaimed, at most once
  /// per day number of this run; true when it opened.
  bool CheckDailyBonus();
  /// The chest room with 3 keys or more; otherwise a watch-ads offer every currentStep results.
  /// callback reaches only the offer's outcome. True when a dialog opened.
  bool TryShowPassPopup(std::function<void(bool)> callback);
  /// Opens the chest room (no end action) when at least 3 keys are held.
  bool CheckAndShowBox();
  /// Tries the offers least-shown first; records allPopedResult when none opened.
  bool CheckMinPopDialog(std::function<void(bool)> callback);
  /// Resets every offer's count once more than PopupResetLimit results passed after the
  /// attempt that found none left.
  void TryResetPopCount();
  /// The free-trial-skin offer (at most MaxPopCount times between resets).
  bool CheckWatchAdsGetSkin(std::function<void(bool)> callback);
  /// The box offer: a video opens the lucky wheel, its first spin paid (at most MaxPopCount times
  /// between resets). callback gets true once the wheel has closed, false when declined.
  bool CheckWatchAdsOpenWheel(std::function<void(bool)> callback);

  /// Forgets the level view that was handled (tests run several levels in one scene).
  void ForgetLevelView() { handledView_ = {}; seenView_ = {}; }

 private:
  void OnDialogPoped(TTEvent& e);
  engine::ObjectId handledView_{};  // level view the start checks ran (or were skipped) for
  engine::ObjectId seenView_{};     // level view being watched, and since when
  double seenAt_ = 0;               // real seconds
  int passCheckedResult_ = 0;       // resultCount when a level start last tried the chest room and offers
};

}  // namespace Pomelix
