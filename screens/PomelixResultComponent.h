#pragma once
// [SECTION] PomelixResultComponent: the dialog that ends every level ("Prefabs/ResultView").
// Win: claim the level's diamonds plainly or multiplied after a video, fill the skin progress,
// then the skin-unlock dialog and the chest room before the next level. Fail: revive, skip,
// restart.

#include <functional>
#include <string>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace Pomelix {

/// Opens with the overlay option "blueColor". closeCallback(revived) runs after it closed.
class PomelixResultComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/ResultView";
  static inline const std::string kCoinTemplate = "Prefabs/DiamondView";
  static constexpr int kCoinCount = 10;
  static constexpr float kClaimEndDelay = 1.0f;   // after the last coin landed
  static constexpr float kPromptDelay = 1.0f;     // before the notification and rating prompts
  static constexpr float kProgressSeconds = 0.8f; // the skin bar's fill

  // References set in the template.
  engine::Ref<engine::Text> rewardText;          // diamonds to claim; where the coins start
  engine::Ref<engine::SceneObject> endEffect;    // where the coins land (the counter)
  engine::Ref<engine::Text> watchAdsClaimText;   // multi-claim caption
  engine::Ref<engine::SceneObject> successView;
  engine::Ref<engine::SceneObject> failView;
  engine::Ref<engine::Text> lblNext;             // plain claim caption
  engine::Ref<engine::Text> lblProgress;         // skin progress in percent (has a NumberAnimation)
  engine::Ref<engine::Image> skinMask;           // filled; covers the part not yet earned
  engine::Ref<engine::Image> skin1;
  engine::Ref<engine::Image> skin2;
  engine::Ref<engine::SceneObject> ndSkin;       // the skin-progress group

  bool isClaiming = false;                   // a claim has started; further claims are ignored
  std::function<void(bool)> closeCallback;   // called with revived after the dialog closed
  bool revived = false;
  int awardCount = 0;                        // diamonds of the plain claim
  int currentLevel = 0;
  int baseReward = 0;                        // diamonds collected in the level

  /// Makes the dialog, InitWith, Popup.
  static void CreateAndPop(bool success, int level, int goldCount, float rewardMulti, std::function<void(bool)> c);
  /// Sets up the win or the fail variant (see the file comment); rewardMulti is the surviving
  /// share of the body, which sets the skin progress.
  void InitWith(bool success, int level, int goldCount, float rewardMulti, std::function<void(bool)> c);
  /// Moves the stored skin progress by p (0..1), fills the mask and counts the label.
  void UpdateSkinProgress(float p);

  // Buttons (each plays "button" first).
  void ClaimClicked();
  void WatchAdsClaimClicked();
  void ReviveClicked();
  void SkipClicked();
  void OnSkipClicked();
  void RestartClicked();
  void CloseClicked();

  /// Flies kCoinCount coins from start to endEffect, credits rewardDiamonds on the first arrival
  /// and runs endAction 1 s after the last one.
  void ShowClaimAnim(engine::Text* start, int rewardDiamonds, std::function<void()> endAction);
  /// After a claim: the skin-unlock dialog when the bar is full, then AfterGetSkin.
  void AfterClaim();
  /// The chest room when 3 keys are held, then CloseAndEnterNext.
  void AfterGetSkin();
  /// Closes and enters the next level (or the all-completed notice).
  void CloseAndEnterNext();

  /// Closes through the dialog manager, then closeCallback(revived).
  void Close() override;

  static constexpr auto Fields = std::tuple{
      engine::Field("rewardText", &PomelixResultComponent::rewardText),
      engine::Field("endEffect", &PomelixResultComponent::endEffect),
      engine::Field("watchAdsClaimText", &PomelixResultComponent::watchAdsClaimText),
      engine::Field("successView", &PomelixResultComponent::successView),
      engine::Field("failView", &PomelixResultComponent::failView),
      engine::Field("lblNext", &PomelixResultComponent::lblNext),
      engine::Field("lblProgress", &PomelixResultComponent::lblProgress),
      engine::Field("skinMask", &PomelixResultComponent::skinMask),
      engine::Field("skin1", &PomelixResultComponent::skin1),
      engine::Field("skin2", &PomelixResultComponent::skin2),
      engine::Field("ndSkin", &PomelixResultComponent::ndSkin)};
  static constexpr auto Methods = std::tuple{
      engine::Method("ClaimClicked", &PomelixResultComponent::ClaimClicked),
      engine::Method("WatchAdsClaimClicked", &PomelixResultComponent::WatchAdsClaimClicked),
      engine::Method("ReviveClicked", &PomelixResultComponent::ReviveClicked),
      engine::Method("SkipClicked", &PomelixResultComponent::SkipClicked),
      engine::Method("OnSkipClicked", &PomelixResultComponent::OnSkipClicked),
      engine::Method("RestartClicked", &PomelixResultComponent::RestartClicked),
      engine::Method("CloseClicked", &PomelixResultComponent::CloseClicked)};

 protected:
  DialogManager::PopupParam PopupOptions() const override { return {{"blueColor", "true"}}; }

 private:
  bool closed_ = false;
};

}  // namespace Pomelix
