/*
 * Holds the player record in memory and keeps the stored copy in step with it. InitData has to run
 * before the other methods, since it replaces the record with the stored one or a new one. A
 * typical change edits the record, writes all of it through FlushToStorage and then dispatches an
 * event, so listeners run after the write has been tried. Accessors check the optional maps
 * themselves and do not rely on FixPlayer having filled them.
 */
#include "data/PlayerMan.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "presentation/AudioPlayer.h"
#include "presentation/Utils.h"
#include "services/AnalyseManager.h"
#include "shell/AppConstant.h"
#include "shell/EventNames.h"
#include "shell/TTEventDispatcher.h"

namespace Pomelix {

namespace {
// 24 * 60 * 60 * 1000.
constexpr int64_t kDayMs = 86'400'000;
constexpr int64_t kTrialMs = 43'200'000;  // 12 hours

// Counters come back from stored text, which may hold any int: sums stop at the ends of the
// range instead of overflowing.
int AddClamped(int value, int64_t delta) {
  // The sum is formed in 64 bits and then cut to the int range: 2147483647 + 5 gives 2147483652,
  // which becomes 2147483647.
  return static_cast<int>(std::clamp<int64_t>(int64_t{value} + delta, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()));
}
}  // namespace

void PlayerMan::InitData() {
  // A second load would overwrite changes made in memory since the first.
  if (inited_) return;
  inited_ = true;
  const std::string stored = engine::Prefs::GetString(PLAYER_KEY, "");
  if (stored.empty()) {
    player = PlayerInfo::CreateDefault();
    return;
  }
  std::string error;
  PlayerInfo read;
  if (!PlayerInfo::FromJson(stored, read, error)) {
    // Never lose a record silently: keep the text for recovery, then start over.
    engine::Prefs::SetString(BACKUP_KEY, stored);
    engine::Log::Error("player record unreadable (" + error + "); kept under " + BACKUP_KEY +
                       ", starting a new record");
    // The store still holds the unreadable text under PLAYER_KEY until the first flush replaces
    // it, which is why the copy is made before the new record comes into use.
    player = PlayerInfo::CreateDefault();
    return;
  }
  player = std::move(read);
  FixPlayer(player);
}

// Every state other than Open and Newer ends at the final return, so a state added later reports
// the store as unusable until it gets a case of its own.
PlayerMan::NoSave PlayerMan::SaveProblem() const {
  switch (engine::Prefs::StoreFileState()) {
    case engine::KeyValueStore::State::Open: return NoSave::None;
    case engine::KeyValueStore::State::Newer: return NoSave::StoreNewer;
    case engine::KeyValueStore::State::Unopenable: break;
  }
  return NoSave::StoreUnusable;
}

// Supplies maps that the stored text lacked. itemMap is left out because the item methods read an
// absent map as empty and create it on the first change. The repair itself is not written until
// the next flush.
void PlayerMan::FixPlayer(PlayerInfo& p) {
  if (!p.skinMap) p.skinMap = std::map<int, bool>{{1, true}};
  if (!p.skinTimeMap) p.skinTimeMap.emplace();
  if (!p.keyCollectedMap) p.keyCollectedMap.emplace();
}

void PlayerMan::FlushToStorage() {
  // The whole record is written each time, so a change that failed to reach the store goes out
  // with the next write that succeeds.
  if (!engine::Prefs::SetString(PLAYER_KEY, player.ToJson())) {
    engine::Log::Error("player record could not be written; the change stays in memory");
  }
}

void PlayerMan::SetLevel(int level) {
  // Progress moves forward here: replaying level 3 with level 10 reached changes nothing.
  // ForceSetLevel is the way to go back.
  if (level <= player.level) return;
  player.level = level;
  FlushToStorage();
}

void PlayerMan::ForceSetLevel(int level) {
  player.level = level;
  FlushToStorage();
}

void PlayerMan::AddDiamonds(int diamonds, const std::string& reason, const std::string& /*buyItemName*/,
                            int /*buyItemCount*/, bool hasAudio) {
  // A negative amount is a spend and skips the reason check, the sound and the vibration.
  if (diamonds > 0) {
    if (reason.empty()) engine::Log::Error("error addDiamonds unknown reason:" + reason);
    if (hasAudio) {
      AudioPlayer::Instance()->PlayEffectByKey("add_diamonds");
      AudioPlayer::Instance()->VibrateShort();
    }
  }
  player.diamonds = AddClamped(player.diamonds, diamonds);
  FlushToStorage();
  // The event carries the new total and the requested amount; the two can disagree with the old
  // total when the sum was cut at the range's end.
  TTEventDispatcher::Instance()->DispatchEvent(EventNames::UpdateDiamonds,
                                               std::make_shared<DiamondsUpdate>(player.diamonds, diamonds));
}

bool PlayerMan::HasSkin(int id) const {
  if (!player.skinMap) return false;
  auto it = player.skinMap->find(id);
  return it != player.skinMap->end() && it->second;
}

void PlayerMan::SetCurrentSkinId(int id) {
  // Choosing the skin already in use causes neither a write nor an event.
  if (id == player.currentSkinId) return;
  player.currentSkinId = id;
  FlushToStorage();
  TTEventDispatcher::Instance()->DispatchEvent(EventNames::UpdateSkin);
}

void PlayerMan::SetClaimedSkin(int id) {
  if (!player.skinMap) player.skinMap.emplace();
  (*player.skinMap)[id] = true;
  AnalyseManager::Instance()->TrackEvent("OwnedSkin", {{"count", std::to_string(player.skinMap->size())}}, false);
  FlushToStorage();
}

// The entry stays in the map as false instead of being erased, so code that asks about ownership
// must look at the value, as HasSkin does, and not just at the key.
void PlayerMan::RemoveClaimedSkin(int id) {
  if (!player.skinMap) player.skinMap.emplace();
  (*player.skinMap)[id] = false;
  FlushToStorage();
}

// The trial runs from now, so a second call restarts the 12 hours and does not add to what is
// left.
void PlayerMan::SetSkinTime(int skinId) {
  if (!player.skinTimeMap) player.skinTimeMap.emplace();
  (*player.skinTimeMap)[skinId] = Utils::GetCurrentTime() + kTrialMs;
  FlushToStorage();
}

int64_t PlayerMan::GetSkinTime(int skinId) const {
  if (!player.skinTimeMap) return 0;
  auto it = player.skinTimeMap->find(skinId);
  return it == player.skinTimeMap->end() ? 0 : it->second;
}

bool PlayerMan::IsExperienceSkin(int skinId) const {
  if (!player.skinTimeMap) return false;
  auto it = player.skinTimeMap->find(skinId);
  // The end is exclusive: at the exact millisecond stored, the trial is already over.
  return it != player.skinTimeMap->end() && it->second > Utils::GetCurrentTime();
}

void PlayerMan::ClearExperienceSkin(int skinId) {
  if (player.skinTimeMap) player.skinTimeMap->erase(skinId);
  // This call also writes the record, so the erase above must come before it to be part of the
  // same write.
  RemoveClaimedSkin(skinId);
}

int PlayerMan::GetItemCount(ItemType type) const {
  if (!player.itemMap) return 0;
  auto it = player.itemMap->find(type);
  return it == player.itemMap->end() ? 0 : it->second;
}

void PlayerMan::AddItem(ItemType type, int count) {
  if (!player.itemMap) player.itemMap.emplace();
  (*player.itemMap)[type] = AddClamped((*player.itemMap)[type], count);
  FlushToStorage();
  TTEventDispatcher::Instance()->DispatchEvent(EventNames::UpdateItem);
}

void PlayerMan::SetItem(ItemType type, int count) {
  if (!player.itemMap) player.itemMap.emplace();
  (*player.itemMap)[type] = count;
  FlushToStorage();
  TTEventDispatcher::Instance()->DispatchEvent(EventNames::UpdateItem);
}

bool PlayerMan::UseItem(ItemType type) {
  // A count above 0 also proves that itemMap exists, so the next line can dereference it.
  if (GetItemCount(type) <= 0) return false;
  (*player.itemMap)[type] -= 1;
  FlushToStorage();
  TTEventDispatcher::Instance()->DispatchEvent(EventNames::UpdateItem);
  return true;
}

// Changes memory alone; the entry reaches the store with the next method that flushes.
void PlayerMan::AddKeyCollectedLevel(int level) {
  if (!player.keyCollectedMap) player.keyCollectedMap.emplace();
  (*player.keyCollectedMap)[level] = true;
}

bool PlayerMan::IsKeyColledted(int level) const {
  if (!player.keyCollectedMap) return false;
  auto it = player.keyCollectedMap->find(level);
  return it != player.keyCollectedMap->end() && it->second;
}

void PlayerMan::AddCurrentKeyCount() {
  if (player.currentKeyCount >= kMaxKeys) {
    engine::Log::Info("key not added: " + std::to_string(player.currentKeyCount) + " keys held already");
    return;
  }
  player.currentKeyCount = AddClamped(player.currentKeyCount, 1);
  FlushToStorage();
}
void PlayerMan::ReduceCurrentKeyCount() {
  player.currentKeyCount = AddClamped(player.currentKeyCount, -1);
  FlushToStorage();
}
void PlayerMan::SetCurrentKeyCount(int count) {
  player.currentKeyCount = count;
  FlushToStorage();
}
void PlayerMan::AddRandomSkinCount() {
  player.randomSkinCount = AddClamped(player.randomSkinCount, 1);
  FlushToStorage();
}
void PlayerMan::SetSkinGuided() {
  player.skinGuided = true;
  FlushToStorage();
}
void PlayerMan::SetRated() {
  player.rated = true;
  FlushToStorage();
}
void PlayerMan::SetGuided(bool guided) {
  player.guided = guided;
  FlushToStorage();
}
void PlayerMan::AddInterstitialAdCount() {
  player.interstitialAdCount = AddClamped(player.interstitialAdCount, 1);
  FlushToStorage();
}
void PlayerMan::AddRewardedAdCount() {
  player.rewardedAdCount = AddClamped(player.rewardedAdCount, 1);
  FlushToStorage();
}

// Counts 24-hour spans since registration, not calendar days, starting at 1. An age of 90,000,000
// ms holds one full day of 86,400,000 and gives 2.
int64_t PlayerMan::GetRegisterDay() const {
  int64_t age = 0;  // ms; createDt comes from stored text and may be any int64
  if (__builtin_sub_overflow(Utils::GetCurrentTime(), player.createDt, &age)) {
    // The true difference lies beyond int64, so the end of the range on its side is used; dividing
    // by kDayMs leaves room for the + 1.
    age = player.createDt < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return age / kDayMs + 1;
}

int PlayerMan::CurrentDay() const { return Utils::GetDayByTs(Utils::GetCurrentTime()); }

int PlayerMan::CheckConsecutiveLoginDay(bool claimed) {
  const int today = CurrentDay();
  // Widened first because lastLoginDay comes from stored text and an int difference could
  // overflow.
  const int64_t d = int64_t{today} - player.lastLoginDay;
  if (d < 0) {
    engine::Log::Error(
        "consecutive login day error, today is smaller than lastLoginDay, maybe you have adjust the time.");
  } else if (d > 0 && claimed) {
    // With lastLoginDay 100, today 101 and a counter of 3, a claimed bonus gives 4 and an
    // unclaimed one leaves 3. A second call on the same day has d equal to 0 and adds nothing.
    player.consecutiveLoginDays = AddClamped(player.consecutiveLoginDays, 1);
  }
  // Set even when the clock went back, so the next check compares with the new date and does not
  // log the error again.
  player.lastLoginDay = today;
  // Stored text may hold zero or a negative count; callers get at least 1.
  if (player.consecutiveLoginDays <= 0) player.consecutiveLoginDays = 1;
  engine::Log::Info("player.consecutiveLoginDays:" + std::to_string(player.consecutiveLoginDays));
  FlushToStorage();
  return player.consecutiveLoginDays;
}

// The claim day and the step to the next bonus day go out in one write, so the store cannot hold
// one without the other.
void PlayerMan::SetLastClaimDailyBonusDay(int day) {
  player.lastClaimDailyBonusDay = day;
  player.consecutiveLoginDays = AddClamped(player.consecutiveLoginDays, 1);
  FlushToStorage();
}

void PlayerMan::SetSkinPercent(float percent) {
  player.skinPercent = percent;
  FlushToStorage();
}

void PlayerMan::SetWaitSkinId(int skinId) {
  player.waitSkinId = skinId;
  FlushToStorage();
}

}  // namespace Pomelix
