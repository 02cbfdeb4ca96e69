#include "screens/PomelixDailyBonusComponent.h"

#include "data/ConfigMan.h"
#include "data/Configs.h"
#include "data/PlayerMan.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "flow/StoreMan.h"
#include "screens/PomelixDailyBonusItemComponent.h"

namespace Pomelix {

void PomelixDailyBonusComponent::CreateAndPop() {
  PomelixDailyBonusComponent* dialog = Make<PomelixDailyBonusComponent>(kTemplate);
  if (!dialog) return;
  dialog->InitWith();
  dialog->Popup();
}

int PomelixDailyBonusComponent::CurrentDay(int consecutiveLoginDays) {
  // The remainder keeps the sign of the count, so the result always lies in 1 to 7: 9 gives 2, 14
  // gives 0 and then 7, and -1 gives 6.
  const int d = consecutiveLoginDays % kDays;
  return d <= 0 ? d + kDays : d;
}

void PomelixDailyBonusComponent::InitWith() {
  ConfigMan* tables = ConfigMan::Instance();
  // Has to run before the list is read, so that configs holds the replaced rows.
  tables->ReplaceConfig();
  configs = tables->dailyBonusList;
  for (const auto& row : configs) {
    if (row && row->type == ItemType::SKIN) row->skinConfig = tables->GetSkinConfig(row->extra);
  }
  PlayerMan* players = PlayerMan::Instance();
  // With >= instead of ==, a stored day ahead of the present one, as after a clock set back, also
  // counts as claimed.
  const bool claimedToday = players->player.lastClaimDailyBonusDay >= players->CurrentDay();
  // A claim already moved the cycle on: on the same day the day just claimed is shown as today's,
  // not tomorrow's as if it were claimed too.
  const int logins = players->player.consecutiveLoginDays;
  // After claiming day 7 the count is 8, and 8 - 1 shows day 7 again instead of day 1. A count of
  // 1 stays as it is, because 0 would read as day 7.
  const int d = CurrentDay(claimedToday && logins > 1 ? logins - 1 : logins);
  claimed = claimedToday;
  if (engine::Button* claim = btnClaim.get()) claim->interactable = !claimedToday;
  engine::Log::Info("consecutiveDay:" + std::to_string(d) + ",dailyBonusNodes length:" +
                    std::to_string(dailyBonusNodes.size()) + ",currentDayClaimed:" + (claimedToday ? "True" : "False"));
  curConfig = nullptr;
  for (int i = 1; i <= kDays; ++i) {
    engine::Log::Info("initUI:" + std::to_string(i));
    const size_t at = static_cast<size_t>(i - 1);
    // A table shorter than seven rows gives a null row here, which is still passed to the cell.
    std::shared_ptr<DailyBonusConfig> row = at < configs.size() ? configs[at] : nullptr;
    engine::SceneObject* cell = at < dailyBonusNodes.size() ? dailyBonusNodes[at].get() : nullptr;
    if (!cell) {
      engine::Log::Info("daily bonus node is null:" + std::to_string(i));
      continue;
    }
    auto* item = cell->GetComponent<PomelixDailyBonusItemComponent>();
    if (!item) {
      engine::Log::Info("daily bonus controller is null:" + std::to_string(i));
      continue;
    }
    // With d = 3, days 1 and 2 show as claimed, day 3 follows claimedToday, and days 4 to 7 are
    // unclaimed.
    const bool cellClaimed = i < d ? true : i == d ? claimedToday : false;
    item->InitWith(row, i, i == d, cellClaimed);
    // Reached only if the cell and its controller exist; a current day lacking either also leaves
    // curConfig null and claiming off.
    if (i == d) curConfig = row;
  }
  if (!curConfig) {
    // Without today's row nothing can be granted; the claim stays off rather than failing later.
    engine::Log::Error("daily bonus: no row for day " + std::to_string(d) + "; claiming is off");
    if (engine::Button* claim = btnClaim.get()) claim->interactable = false;
  }
  const bool skinDay = curConfig && (curConfig->type == ItemType::SKIN || curConfig->type == ItemType::EGG_SKIN);
  if (engine::Text* tips = lblDoubleTips.get()) {
    tips->text = engine::Localization::Translate(skinDay ? "watch_ads_win_gifts" : "watch_ads_double");
  }
}

void PomelixDailyBonusComponent::ClaimClicked() {
  PlayButtonSound();
  if (claimed || claiming_ || !curConfig) return;
  engine::Toggle* video = toggle.get();
  // Without a toggle the claim is a plain one.
  Claim(video && video->isOn());
}

// Needs a non-null curConfig, which ClaimClicked has checked.
void PomelixDailyBonusComponent::Claim(bool viaVideo) {
  claiming_ = true;
  const engine::Ref<PomelixDailyBonusComponent> self(this);
  // The claim is stored even if the dialog went meanwhile, so a credited reward is never due again.
  auto finish = [self] {
    if (PomelixDailyBonusComponent* dialog = self.get()) {
      dialog->SetClaimed();
      dialog->Close();
    } else {
      StoreClaim();
    }
  };
  if (!viaVideo) {
    PopupClaimReward(*curConfig->CreateItemCfg(), finish);
    return;
  }
  StoreMan::Instance()->CheckAndShowRewardVideo("daily_bonus", [self, finish](bool rewarded) {
    PomelixDailyBonusComponent* dialog = self.get();
    if (!dialog) return;
    if (!rewarded) {
      // Not paid: still unclaimed, and the claim can be tried again (with the toggle off too).
      dialog->claiming_ = false;
      return;
    }
    std::shared_ptr<ItemConfig> item = dialog->curConfig->CreateItemCfg();
    const ItemType type = dialog->curConfig->type;
    // Only an amount can be doubled, for example 50 to 100; skin days get extra diamonds instead.
    if (type != ItemType::SKIN && type != ItemType::EGG_SKIN) {
      item->count *= 2;
      dialog->PopupClaimReward(*item, finish);
      return;
    }
    // The diamonds get their own dialog once the skin's dialog calls back. That second dialog has
    // no callback, and finish runs right after the call, so storing the claim does not wait for
    // it.
    dialog->PopupClaimReward(*item, [finish] {
      ItemConfig bonus;
      bonus.type = ItemType::DIAMOND;
      bonus.count = kSkinVideoDiamonds;
      bonus.image = "icon_coin";
      StoreMan::Instance()->PopupRewardItemDlg(bonus, "daily_bonus_tips", nullptr);
      finish();
    });
  });
}

void PomelixDailyBonusComponent::CloseClicked() {
  PlayButtonSound();
  Close();
}

void PomelixDailyBonusComponent::PopupClaimReward(const ItemConfig& config, std::function<void()> callback) {
  // The reward dialog sits where the seventh day and the claim button are, and the cycle closes
  // once it is done: it is shown alone rather than over the cells.
  engine::CanvasGroup* group = sceneObject().GetComponent<engine::CanvasGroup>();
  if (!group) group = sceneObject().AddComponent<engine::CanvasGroup>();
  group->alpha = 0;
  group->interactable = false;
  StoreMan::Instance()->PopupRewardItemDlg(config, "daily_bonus_tips", std::move(callback));
}

void PomelixDailyBonusComponent::StoreClaim() {
  PlayerMan* players = PlayerMan::Instance();
  // InitWith compares this stored day with the current one to decide whether today is claimed.
  players->SetLastClaimDailyBonusDay(players->CurrentDay());
}

void PomelixDailyBonusComponent::SetClaimed() {
  StoreClaim();
  // claimed is set before claiming_ is cleared, so ClaimClicked stays blocked throughout.
  claimed = true;
  claiming_ = false;
}

}  // namespace Pomelix
