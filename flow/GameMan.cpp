/*
 * Keeps the running score of a play session and decides what follows from it: the next level,
 * notices, rewards, rating and notification prompts. Lasting progress such as level, diamonds and
 * skins goes through PlayerMan, while the win and fail counters, chest list and obstacle groups
 * are held by this object. Results are booked first, and CheckAndEnterGameScene then reads the
 * stored level to choose between loading the scene and showing a notice. Contacts during play are
 * passed on to the current level view, and nothing happens when there is none.
 */
#include "flow/GameMan.h"

#include <algorithm>
#include <cmath>

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/i18n/Localization.h"
#include "flow/PopupMan.h"
#include "flow/ScreenRequests.h"
#include "flow/StoreMan.h"
#include "services/AnalyseManager.h"
#include "services/NotificationManager.h"
#include "services/RateManager.h"
#include "shell/AppConstant.h"

namespace Pomelix {

void GameMan::SingletonInit() { PopupMan::Instance(); }

// [SECTION] booking results, next level, skip

void GameMan::OnGameWin() {
  PopupMan::Instance()->AddResultCount();
  PlayerMan* pm = PlayerMan::Instance();
  const int level = pm->GetLevel();
  AnalyseManager::Instance()->TrackEvent("LevelPass", {{"level", std::to_string(level)}}, false);
  successCount += 1;
  failedCount = 0;
  // The stored level can reach one past the last, which marks the game as completed. With 50
  // levels, winning 50 stores 51; winning again at 51 leaves it there. The event above already
  // holds the level that was passed.
  if (level <= ConfigMan::Instance()->GetMaxLevel()) pm->SetLevel(level + 1);
}

// Books a loss: the level stays the same, so the next entry retries it, and failedCount grows
// until a win or a skip resets it.
void GameMan::OnGameEnd(float progress) {
  failedCount += 1;
  const int level = PlayerMan::Instance()->GetLevel();
  // Float noise (0.29f * 100 = 28.99999) must not cost a percent; out-of-range progress is
  // clamped to the 0..100 the parameter stands for.
  const double clamped = std::clamp(static_cast<double>(progress), 0.0, 1.0);
  // The small addition lifts 28.99999 to 29.00009, which truncates to 29, while a true 28.9 still
  // gives 28.
  const int percent = static_cast<int>(std::trunc(clamped * 100.0 + 1e-4));
  const std::string levelText = std::to_string(level);
  AnalyseManager::Instance()->TrackEvent(
      "LevelFail", {{"level", levelText}, {"level-" + levelText, std::to_string(percent)}}, false);
  PopupMan::Instance()->AddResultCount();
}

// A level beyond the last still enters the same scene, but only after the player confirms the
// notice.
void GameMan::CheckAndEnterGameScene() {
  const std::string scene = AppConstant::ScenePrefix + "GameScene";
  if (PlayerMan::Instance()->GetLevel() <= ConfigMan::Instance()->GetMaxLevel()) {
    engine::Engine::Get().scenes().LoadScene(scene);
    return;
  }
  // The lambda copies the scene name because it can run after this function has returned.
  ScreenRequests::NoticeYes(engine::Localization::Translate("all_completed"),
                            [scene] { engine::Engine::Get().scenes().LoadScene(scene); });
}

void GameMan::ShowSaveNoticeOnce() {
  const PlayerMan::NoSave problem = PlayerMan::Instance()->SaveProblem();
  // The flag is set only when there is a problem to report, so an early call that finds none does
  // not use up the one notice.
  if (problem == PlayerMan::NoSave::None || saveNoticeShown) return;
  saveNoticeShown = true;
  // The player would otherwise take the level-1 record for lost progress.
  const bool newer = problem == PlayerMan::NoSave::StoreNewer;
  const std::string text = newer ? engine::Localization::Translate("save_newer_version")
                                 : engine::Localization::Translate("save_unavailable");
  engine::Log::Warn(std::string("progress cannot be saved this session; the player is told (") +
                    (newer ? "save_newer_version" : "save_unavailable") + ")");
  ScreenRequests::NoticeYes(text, nullptr);
}

// Counts as neither a win nor a loss: successCount is untouched, so skipping does not bring the
// rating or notification prompts closer. The level must be stored before the scene check, which
// reads it.
void GameMan::SkipLevel() {
  failedCount = 0;
  PlayerMan* pm = PlayerMan::Instance();
  pm->SetLevel(pm->GetLevel() + 1);
  CheckAndEnterGameScene();
}

std::shared_ptr<LevelConfig> GameMan::GetLevelConfig() const {
  return ConfigMan::Instance()->GetLevelConfig(PlayerMan::Instance()->GetLevel());
}

// [SECTION] draws and rewards

int GameMan::GetPassWinMulti() const { return GetRandomCfg(Constant::MultiClaimPossibility); }

int GameMan::GetDiamondsMulti() const { return GetRandomCfg(Constant::MultiDiamondsPossibility); }

// The Pomelix:: qualifier is needed: without it the name would find this member first and the call
// would recurse forever.
int GameMan::GetRandomCfg(std::span<const PossibilityRow> possibilityCfg) { return Pomelix::GetRandomCfg(possibilityCfg); }

// Builds nine boxes: one headline prize, two of 100 to 119 diamonds and six of 20 to 49. The prize
// is a skin the player lacks, or 500 diamonds when none is left. It must stay first, because
// RandomBox treats index 0 as the prize.
std::vector<std::shared_ptr<BoxConfig>> GameMan::GetBoxRewards() const {
  std::vector<std::shared_ptr<BoxConfig>> out;
  auto top = std::make_shared<BoxConfig>();
  if (auto skin = GetRandomSkinCfg(ConfigMan::Instance()->skinConfigs)) {
    top->type = ItemType::SKIN;
    top->count = 1;
    top->skinConfig = std::move(skin);
  } else {
    top->type = ItemType::DIAMOND;
    top->count = 500;
  }
  out.push_back(std::move(top));
  auto diamonds = [&out](int min, int maxExclusive) {
    auto box = std::make_shared<BoxConfig>();
    box->type = ItemType::DIAMOND;
    box->count = engine::Random::Range(min, maxExclusive);
    out.push_back(std::move(box));
  };
  for (int i = 0; i < 2; ++i) diamonds(100, 120);
  for (int i = 0; i < 6; ++i) diamonds(20, 50);
  return out;
}

std::shared_ptr<BoxConfig> GameMan::RandomBox() {
  if (boxConfigs.empty()) {
    engine::Log::Error("RandomBox: no reward left in this chest room");
    return nullptr;
  }
  const int n = static_cast<int>(boxConfigs.size());
  int i = engine::Random::Range(0, n);
  if (i == 0) {
    // The headline prize is held back for the first chests: always redrawn for the first three,
    // redrawn half of the time for the next three.
    if (unlockBoxCount < 3) {
      // The redraw covers the full range and can land on 0 again, so the prize is rare here but
      // not impossible: with nine boxes the chance is 1/9 × 1/9, or 1 in 81. With one box left it
      // is always 0.
      i = engine::Random::Range(0, n);
    } else if (unlockBoxCount < 6 && engine::Random::Range(0, 100) < 50) {
      // With six boxes left the prize comes up with 1/6 × (1/2 + 1/2 × 1/6), about 10 percent,
      // instead of 17.
      i = engine::Random::Range(0, n);
    }
  }
  // Copied before the erase destroys the element. Erasing keeps the order of the rest, so an
  // undrawn prize remains at index 0. unlockBoxCount is only read here, not advanced.
  auto box = boxConfigs[static_cast<size_t>(i)];
  boxConfigs.erase(boxConfigs.begin() + i);
  return box;
}

// Picks among the skins not yet owned, ignoring null entries; returns null when the list is empty
// or everything is owned, which callers use to switch to another reward.
std::shared_ptr<SkinConfig> GameMan::GetRandomSkinCfg(const std::vector<std::shared_ptr<SkinConfig>>& list) const {
  std::vector<std::shared_ptr<SkinConfig>> notOwned;
  const PlayerMan* pm = PlayerMan::Instance();
  for (const auto& s : list) {
    if (s && !pm->HasSkin(s->id)) notOwned.push_back(s);
  }
  if (notOwned.empty()) return nullptr;
  return notOwned[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(notOwned.size())))];
}

// Also true for an empty list, matching the case where GetRandomSkinCfg has nothing to offer.
bool GameMan::IsSkinAllUnlocked(const std::vector<std::shared_ptr<SkinConfig>>& list) const {
  const PlayerMan* pm = PlayerMan::Instance();
  for (const auto& s : list) {
    if (s && !pm->HasSkin(s->id)) return false;
  }
  return true;
}

// Returns the same skin on every call until the player owns it, so progress towards it keeps its
// target. Once it is owned, by whatever route, the percentage and the id are reset and a new skin
// is drawn. 0 means that no skin is waiting and none is left.
int GameMan::GetOrGenerateSkinId() {
  PlayerMan* pm = PlayerMan::Instance();
  int w = pm->player.waitSkinId;
  if (w != 0 && pm->HasSkin(w)) {
    pm->SetSkinPercent(0);
    pm->SetWaitSkinId(0);
    w = 0;
  }
  if (w != 0) return w;
  if (auto skin = GetRandomSkinCfg(ConfigMan::Instance()->skinConfigs)) {
    pm->SetWaitSkinId(skin->id);
    return skin->id;
  }
  return 0;
}

// Grants and equips the skin, then books the price as a negative amount of diamonds. The balance
// is not compared with the price here.
void GameMan::OnRandomSkinOwned(const SkinConfig& skin) {
  PlayerMan* pm = PlayerMan::Instance();
  pm->SetClaimedSkin(skin.id);
  pm->SetCurrentSkinId(skin.id);
  const int price = StoreMan::Instance()->GetRandomCostDiamonds();
  pm->AddDiamonds(-price, "random_skin", "skin", 1, true);
  AnalyseManager::Instance()->TrackEvent("RandomGetSkin", {{"skinId", std::to_string(skin.id)}}, false);
  pm->AddRandomSkinCount();
}

// Same grant as the random purchase, but it costs no diamonds and does not raise the random skin
// count.
void GameMan::OnWatchAdsSkinOwned(const SkinConfig& skin) {
  PlayerMan* pm = PlayerMan::Instance();
  pm->SetClaimedSkin(skin.id);
  pm->SetCurrentSkinId(skin.id);
  AnalyseManager::Instance()->TrackEvent("WatchGetSkin", {{"skinId", std::to_string(skin.id)}}, false);
}

// Until skinGuided is set the balance does not matter; afterwards the player needs at least the
// price of one random skin.
bool GameMan::CanShowSkinReminder() const {
  const PlayerMan* pm = PlayerMan::Instance();
  if (!pm->player.skinGuided) return true;
  return pm->GetDiamonds() >= StoreMan::Instance()->GetRandomCostDiamonds();
}

// [SECTION] bottom-obstacle groups, rating, notifications

void GameMan::AddBottomObstacleGroup(int group) {
  // Zero and negative groups are ignored, and a group already in the list is not added twice, so
  // each is recorded at most once.
  if (group > 0 && CanTriggerBottomObstacle(group)) bottomObstacleGroups.push_back(group);
}

bool GameMan::CanTriggerBottomObstacle(int group) const {
  return std::find(bottomObstacleGroups.begin(), bottomObstacleGroups.end(), group) == bottomObstacleGroups.end();
}

bool GameMan::ShowRate() {
  // True after wins 1, 3, 5 and so on, so it must be asked after OnGameWin has raised the count.
  // Notifications wait for exactly the second win, so the two never fall on the same one.
  if (successCount >= 1 && successCount % 2 == 1) return RateManager::Instance()->LaunchAppReview();
  return false;
}

void GameMan::ShowNotification() {
  if (successCount == 2) NotificationManager::Instance()->RegisterNotification();
}

// [SECTION] contact forwarding

void GameMan::SlicePlayer(engine::SceneObject* obj) {
  // The view is fetched anew for each contact, so one that arrives while no level view exists is
  // simply dropped. The forwarders below work the same way.
  if (LevelView* v = gameView.get()) v->SlicePlayer(obj);
}
void GameMan::SliceBottomPlayer(engine::SceneObject* obj) {
  if (LevelView* v = gameView.get()) v->SliceBottomPlayer(obj);
}
void GameMan::OnGameSuccess() {
  if (LevelView* v = gameView.get()) v->OnGameSuccess();
}
void GameMan::OnCollectGold(engine::SceneObject* gold) {
  if (LevelView* v = gameView.get()) v->OnCollectGold(gold);
}
void GameMan::OnMeetMagnet() {
  if (LevelView* v = gameView.get()) v->OnMeetMagnet();
}
void GameMan::OnMeetKey(engine::SceneObject* obj) {
  if (LevelView* v = gameView.get()) v->OnMeetKey(obj);
}
void GameMan::OnMeetHole(engine::SceneObject* obj) {
  if (LevelView* v = gameView.get()) v->OnMeetHole(obj);
}
void GameMan::OnCollectChestBox() {
  if (LevelView* v = gameView.get()) v->OnCollectChestBox();
}

engine::SceneObject* GameMan::GetCurrentPlayer() const {
  const LevelView* v = gameView.get();
  return v ? v->GetCurrentPlayer() : nullptr;
}

// Without a level view the speed reads as 0, so callers need no check of their own.
float GameMan::GetMoveSpeed() const {
  const LevelView* v = gameView.get();
  return v ? v->GetMoveSpeed() : 0.0f;
}

}  // namespace Pomelix
