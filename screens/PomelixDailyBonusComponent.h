#pragma once
// [SECTION] PomelixDailyBonusComponent: the daily bonus ("Prefabs/DailyRewardView"): seven day
// cells; once per day number the reward of the cycle's current day can be claimed, plainly or,
// with the toggle on, after a rewarded video (diamonds doubled, or a skin plus 200 diamonds).

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class Button;
class SceneObject;
class Text;
class Toggle;
}  // namespace engine

namespace Pomelix {

struct DailyBonusConfig;
struct ItemConfig;

/// Day d of the cycle is consecutiveLoginDays mod 7 (0 read as 7); a claim stores today and
/// moves the cycle on by one day, so missed days do not break it. Opened again on the day of a
/// claim, it shows the day just claimed as today's.
class PomelixDailyBonusComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/DailyRewardView";
  static constexpr int kDays = 7;
  static constexpr int kSkinVideoDiamonds = 200;  // a skin day claimed with the video adds these

  engine::Ref<engine::Button> btnClaim;        // live only while today is unclaimed
  engine::Ref<engine::Text> lblDoubleTips;     // caption of the toggle
  engine::Ref<engine::Toggle> toggle;          // claim through a video; initial state in the template
  std::vector<engine::Ref<engine::SceneObject>> dailyBonusNodes;  // day 1 first
  std::vector<std::shared_ptr<DailyBonusConfig>> configs;         // the table as used now
  bool claimed = false;                        // today's reward has been claimed
  std::shared_ptr<DailyBonusConfig> curConfig; // the row of the current day

  /// Makes the dialog, InitWith, Popup.
  static void CreateAndPop();
  /// Chooses the table (owned skin days replaced), fills the cells, sets the claim button.
  void InitWith();
  /// Day of the cycle for a consecutive-login count: count mod 7, 0 read as 7.
  static int CurrentDay(int consecutiveLoginDays);

  // Buttons (each plays "button" first).
  /// Claims today's reward (see the file comment); nothing once claimed or while a claim runs.
  void ClaimClicked();
  /// Closes without claiming.
  void CloseClicked();

  /// The item dialog for config ("daily_bonus_tips"); the reward is credited when it closes,
  /// then callback runs.
  void PopupClaimReward(const ItemConfig& config, std::function<void()> callback);
  /// Stores today as claimed (the cycle moves on) and marks the dialog claimed.
  void SetClaimed();
  /// Stores today as claimed and moves the cycle on (SetClaimed without a dialog).
  static void StoreClaim();

  static constexpr auto Fields = std::tuple{
      engine::Field("btnClaim", &PomelixDailyBonusComponent::btnClaim),
      engine::Field("lblDoubleTips", &PomelixDailyBonusComponent::lblDoubleTips),
      engine::Field("toggle", &PomelixDailyBonusComponent::toggle),
      engine::Field("dailyBonusNodes", &PomelixDailyBonusComponent::dailyBonusNodes)};
  static constexpr auto Methods = std::tuple{
      engine::Method("ClaimClicked", &PomelixDailyBonusComponent::ClaimClicked),
      engine::Method("CloseClicked", &PomelixDailyBonusComponent::CloseClicked)};

 private:
  void Claim(bool viaVideo);
  bool claiming_ = false;  // a claim is on its way (item dialog or video)
};

}  // namespace Pomelix
