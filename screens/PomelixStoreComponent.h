#pragma once
// [SECTION] PomelixStoreComponent: the skin store ("Prefabs/SkinView"): pages of nine skins, the
// random unlock for diamonds with its rising price, and 500 diamonds for a rewarded video.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "engine/tween/Tween.h"
#include "screens/DialogComponent.h"

namespace engine {
class Button;
class Image;
class PagedScrollView;
class SceneObject;
class Text;
}  // namespace engine
struct TTEvent;

namespace Pomelix {

struct SkinConfig;
class PomelixSkinPageComponent;

/// The bottom buttons' state, from the price, the diamonds and the skins still locked.
enum class StoreBottomState {
  Ready,     // enough diamonds and a locked skin on the page on screen: the unlock pulses
  Blocked,   // too few diamonds, or the page is all owned: the video button pulses
  AllOwned,  // every skin is owned
};

class PomelixStoreComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/SkinView";
  static inline const std::string kPageTemplate = "Prefabs/SkinPageView";
  static constexpr float kPageSpacing = 700;   // canvas units between page centres
  static constexpr float kPulseStep = 0.2f;    // seconds per step of a pulse
  static constexpr float kItemDialogDelay = 0.2f;

  int PageSkinCount = 9;
  engine::Ref<engine::Image> spCurrentSkin;
  engine::Ref<engine::Text> lbGetSkinDiamonds;    // random-unlock price
  engine::Ref<engine::Text> lbFreeDiamonds;       // what the video pays
  engine::Ref<engine::Button> btnRandomUnlock;
  engine::Ref<engine::Button> btnWatchAds;
  engine::Ref<engine::SceneObject> ndRandomUnlock;            // pulses when the unlock is usable
  engine::Ref<engine::SceneObject> ndFreeDiamonds;            // pulses otherwise
  engine::Ref<engine::SceneObject> ndRandomUnlockNormal;      // shown while some skin is locked
  engine::Ref<engine::SceneObject> ndRandomUnlockAllUnlocked; // shown once every skin is owned
  engine::Ref<engine::SceneObject> currentSkinPageView;
  std::vector<engine::Ref<engine::SceneObject>> indicators;   // one per page
  std::vector<engine::Ref<engine::SceneObject>> skinPageViews;
  engine::Ref<engine::SceneObject> skinPageContent;           // the paged view's content
  int currentPageIndex = 0;
  engine::Ref<engine::PagedScrollView> pageView;
  engine::Ref<engine::Button> btnBack;
  engine::SequenceHandle freeDiamondSequence;
  engine::SequenceHandle randomSequence;

  /// Makes the store, InitWith, Popup.
  static void CreateAndPop();
  /// Builds the pages (700 apart, centred on 0), shows page 0 and the bottom buttons.
  void InitWith();

  // Buttons (each plays "button" first).
  void DiamondGetSkinClicked();
  void WatchAdsGetDiamondsClicked();
  void CloseClicked();

  void OnUpdateDiamonds(TTEvent& e);
  void OnUpdateSkin(TTEvent& e);
  /// The paged view's page-changed action.
  void OnPageChanged(int index);
  /// Re-evaluates the bottom buttons (see StoreBottomState) and their labels.
  void OnUpdateBottomButton();
  /// The state the bottom buttons show now.
  StoreBottomState BottomState() const;

  bool IsThisPageSkinUnlocked() const;
  bool IsAllSkinUnlocked() const;
  engine::SceneObject* GetCurrentSkinPageView() const { return currentSkinPageView.get(); }
  int GetCurrentPageView() const { return currentPageIndex; }
  /// True from a random unlock's start until its animation has ended.
  bool IsAnimating() const { return animating_; }

  /// Hands OnPageChanged to the paged view, listens to the events, shows the buttons and the skin.
  void OnStart() override;
  /// Kills the pulses, clears the page action, stops listening.
  void OnDestroy() override;

  static constexpr auto Fields = std::tuple{
      engine::Field("spCurrentSkin", &PomelixStoreComponent::spCurrentSkin),
      engine::Field("lbGetSkinDiamonds", &PomelixStoreComponent::lbGetSkinDiamonds),
      engine::Field("lbFreeDiamonds", &PomelixStoreComponent::lbFreeDiamonds),
      engine::Field("btnRandomUnlock", &PomelixStoreComponent::btnRandomUnlock),
      engine::Field("btnWatchAds", &PomelixStoreComponent::btnWatchAds),
      engine::Field("ndRandomUnlock", &PomelixStoreComponent::ndRandomUnlock),
      engine::Field("ndFreeDiamonds", &PomelixStoreComponent::ndFreeDiamonds),
      engine::Field("ndRandomUnlockNormal", &PomelixStoreComponent::ndRandomUnlockNormal),
      engine::Field("ndRandomUnlockAllUnlocked", &PomelixStoreComponent::ndRandomUnlockAllUnlocked),
      engine::Field("indicators", &PomelixStoreComponent::indicators),
      engine::Field("skinPageContent", &PomelixStoreComponent::skinPageContent),
      engine::Field("pageView", &PomelixStoreComponent::pageView),
      engine::Field("btnBack", &PomelixStoreComponent::btnBack)};
  static constexpr auto Methods = std::tuple{
      engine::Method("DiamondGetSkinClicked", &PomelixStoreComponent::DiamondGetSkinClicked),
      engine::Method("WatchAdsGetDiamondsClicked", &PomelixStoreComponent::WatchAdsGetDiamondsClicked),
      engine::Method("CloseClicked", &PomelixStoreComponent::CloseClicked)};

 private:
  PomelixSkinPageComponent* CurrentPage() const;
  void UpdateIndicators();
  void ShowCurrentSkin();
  void OnGetSkinCallback(std::shared_ptr<SkinConfig> skin);
  void SetButtonsInteractable(bool on);
  static engine::SequenceHandle Pulse(engine::SceneObject* group);
  static void StopPulse(engine::SequenceHandle& pulse, const engine::Ref<engine::SceneObject>& group);
  bool animating_ = false;
};

}  // namespace Pomelix
