#include "flow/PopupMan.h"

#include <algorithm>

#include "data/ConfigMan.h"
#include "data/Constant.h"
#include "data/PlayerMan.h"
#include "data/ScreenArt.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/i18n/Localization.h"
#include "flow/GameMan.h"
#include "flow/ScreenRequests.h"
#include "presentation/Utils.h"
#include "shell/AppConstant.h"
#include "shell/TTEventDispatcher.h"

namespace Pomelix {
namespace {

using engine::Localization;

constexpr int kBoxKeys = 3;  // keys that open the chest room

}  // namespace

void PopupMan::SingletonInit() {
  watchAdsMap[kSkinOffer] = std::make_unique<WatchAdsEntity>(
      0, [this](std::function<void(bool)> callback) { return CheckWatchAdsGetSkin(std::move(callback)); });
  watchAdsMap[kWheelOffer] = std::make_unique<WatchAdsEntity>(
      0, [this](std::function<void(bool)> callback) { return CheckWatchAdsOpenWheel(std::move(callback)); });
  watchAdsList.clear();
  for (auto& [key, offer] : watchAdsMap) watchAdsList.push_back(offer.get());
  // From creation on, so that a chest room opened in the same frame is seen.
  TTEventDispatcher::Instance()->AddEventListener(AppConstant::DialogPoped,
                                                  TTListenerSelector::Of(this, &PopupMan::OnDialogPoped));
}

void PopupMan::OnDestroy() {
  if (TTEventDispatcher::HasInstance()) {
    TTEventDispatcher::Instance()->RemoveEventListener(AppConstant::DialogPoped,
                                                       TTListenerSelector::Of(this, &PopupMan::OnDialogPoped));
  }
}

void PopupMan::OnDialogPoped(TTEvent&) {
  if (ScreenRequests::ChestRoomOnTop()) boxShownResult = resultCount;
}

void PopupMan::Update() {
  if (!GameMan::HasInstance()) return;
  LevelView* view = GameMan::Instance()->gameView.get();
  if (!view || view->id() == handledView_) return;
  if (!view->IsWaitingForStart()) {
    // Play has begun: this level shows no popup.
    handledView_ = view->id();
    return;
  }
  if (view->id() != seenView_) {
    seenView_ = view->id();
    seenAt_ = engine::Time::unscaledTime();
  }
  if (engine::Time::unscaledTime() - seenAt_ < kLevelStartDelay) return;
  // A dialog the player opened (settings, store) goes first; the checks wait for it.
  if (ScreenRequests::HasDialog()) return;
  handledView_ = view->id();
  OnLevelReady();
}

std::shared_ptr<SkinConfig> PopupMan::GetRandomSkinConfig() const {
  PlayerMan* players = PlayerMan::Instance();
  std::vector<std::shared_ptr<SkinConfig>> candidates;
  for (const auto& skin : ConfigMan::Instance()->skinConfigs) {
    if (!skin || skin->type == SkinRewardType::Reward) continue;
    if (players->HasSkin(skin->id) || players->IsExperienceSkin(skin->id)) continue;
    candidates.push_back(skin);
  }
  if (candidates.empty()) return nullptr;
  return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

bool PopupMan::OnLevelReady() {
  if (CheckExpiredSkin()) return true;
  if (CheckDailyBonus()) return true;
  // The chest room and the offers follow a result: none at the first level of a run, and one
  // attempt per level whatever number of results (a revive keeps the level) led to it.
  if (resultCount == passCheckedResult_) return false;
  passCheckedResult_ = resultCount;
  // The result screen already offered the chest room for this result; do not offer it again.
  if (boxShownResult == resultCount) return false;
  return TryShowPassPopup(nullptr);
}

void PopupMan::CheckAutoPopup() {
  if (!CheckExpiredSkin()) CheckDailyBonus();
}

bool PopupMan::CheckExpiredSkin() {
  PlayerMan* players = PlayerMan::Instance();
  if (!players->player.skinTimeMap) return false;
  const int64_t now = Utils::GetCurrentTime();
  std::vector<int> ended;
  for (const auto& [id, endTime] : *players->player.skinTimeMap) {
    if (endTime <= 0 || endTime > now) continue;
    ended.push_back(id);
  }
  for (int id : ended) {
    std::shared_ptr<SkinConfig> skin = ConfigMan::Instance()->GetSkinConfig(id);
    if (!skin) {
      engine::Log::Error("PopupMan: ended trial of skin " + std::to_string(id) + " has no table row; left as it is");
      continue;
    }
    ScreenRequests::WatchAdsDialog(
        ScreenArt::SkinSprite(*skin), Localization::Translate("skin_expire_tips"), Localization::Translate("forever_title"),
        1.0f, "expire_skin",
        [id](bool watched) {
          PlayerMan* p = PlayerMan::Instance();
          p->ClearExperienceSkin(id);
          if (watched) {
            p->SetClaimedSkin(id);
          } else {
            // Declined: back to the first skin, whichever skin was worn.
            p->SetCurrentSkinId(1);
          }
        },
        "open_box");
    // The reward dialog takes a sprite only; a skin without a picture needs its tint as well.
    ScreenRequests::ShowSkinOnTop(*skin);
  }
  return !ended.empty();
}

bool PopupMan::CheckDailyBonus() {
  PlayerMan* players = PlayerMan::Instance();
  if (players->GetLevel() <= Constant::DailyBonusOpenLevel) return false;
  const int today = players->CurrentDay();
  if (players->player.lastClaimDailyBonusDay >= today) return false;
  // Closed without a claim: it waits for the next day rather than coming back at every level.
  if (dailyBonusPopDay == today) return false;
  dailyBonusPopDay = today;
  ScreenRequests::DailyBonus();
  return true;
}

bool PopupMan::TryShowPassPopup(std::function<void(bool)> callback) {
  if (CheckAndShowBox()) return true;
  if (PlayerMan::Instance()->GetLevel() <= Constant::PopupLevelLimit) return false;
  if (resultCount <= 0) return false;
  bool shown = false;
  if (resultCount - lastPopCount >= currentStep) {
    lastPopCount = resultCount;
    shown = CheckMinPopDialog(std::move(callback));
  }
  TryResetPopCount();
  return shown;
}

bool PopupMan::CheckAndShowBox() {
  if (PlayerMan::Instance()->player.currentKeyCount < kBoxKeys) return false;
  ScreenRequests::ChestRoom(nullptr);
  return true;
}

bool PopupMan::CheckMinPopDialog(std::function<void(bool)> callback) {
  // Equal counts go in the map's order, so the offers take turns instead of the last one
  // shown leading again.
  watchAdsList.clear();
  for (auto& [key, offer] : watchAdsMap) watchAdsList.push_back(offer.get());
  std::stable_sort(watchAdsList.begin(), watchAdsList.end(),
                   [](const WatchAdsEntity* a, const WatchAdsEntity* b) { return a->count < b->count; });
  for (WatchAdsEntity* offer : watchAdsList) {
    if (offer->checkAction && offer->checkAction(callback)) return true;
  }
  if (allPopedResult == 0) allPopedResult = resultCount;
  return false;
}

void PopupMan::TryResetPopCount() {
  if (allPopedResult > 0 && resultCount - allPopedResult > Constant::PopupResetLimit) {
    allPopedResult = 0;
    for (auto& [key, offer] : watchAdsMap) offer->count = 0;
  }
}

bool PopupMan::CheckWatchAdsGetSkin(std::function<void(bool)> callback) {
  WatchAdsEntity& offer = *watchAdsMap[kSkinOffer];
  if (offer.count >= Constant::MaxPopCount) return false;
  std::shared_ptr<SkinConfig> skin = GetRandomSkinConfig();
  if (!skin) return false;
  const int id = skin->id;
  ScreenRequests::WatchAdsDialog(
      ScreenArt::SkinSprite(*skin), Localization::Translate("limit_skin_title"), Localization::Translate("free_title"),
      1.0f, "pass_free_skin",
      [id, skin, callback = std::move(callback)](bool watched) {
        if (watched) {
          PlayerMan* p = PlayerMan::Instance();
          p->SetSkinTime(id);
          p->SetClaimedSkin(id);
          p->SetCurrentSkinId(id);
          ScreenRequests::ItemDialog(ScreenArt::SkinSprite(*skin), Localization::Translate("get_limit_skin"), nullptr);
          ScreenRequests::ShowSkinOnTop(*skin);
        }
        if (callback) callback(watched);
      },
      "open_box");
  ScreenRequests::ShowSkinOnTop(*skin);
  offer.count += 1;
  return true;
}

bool PopupMan::CheckWatchAdsOpenWheel(std::function<void(bool)> callback) {
  WatchAdsEntity& offer = *watchAdsMap[kWheelOffer];
  if (offer.count >= Constant::MaxPopCount) return false;
  if (ConfigMan::Instance()->wheelConfigList.empty()) return false;
  ScreenRequests::WatchAdsDialog(
      ScreenArt::Find(AppConstant::GamePrefix + "UI", "chest_gold"), Localization::Translate("wheel_offer_tips"),
      Localization::Translate("wheel_offer_button"), 1.0f, "open_wheel",
      [callback = std::move(callback)](bool watched) {
        if (!watched) {
          if (callback) callback(false);
          return;
        }
        // The video paid for the first spin; the wheel reports once it has closed.
        ScreenRequests::Wheel(nullptr, [callback](bool) {
          if (callback) callback(true);
        });
      },
      "open_chest");
  offer.count += 1;
  return true;
}

}  // namespace Pomelix
