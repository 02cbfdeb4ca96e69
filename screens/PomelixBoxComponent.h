#pragma once
// [SECTION] PomelixBoxComponent: the chest room ("Prefabs/ChestRoom"): nine chests opened one per
// key, one of them holding the top reward; a rewarded video refills the keys to three.

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class Image;
class SceneObject;
}  // namespace engine
struct TTEvent;

namespace Pomelix {

struct BoxConfig;

/// A fresh reward set on every opening; endAction runs after the room has closed.
class PomelixBoxComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/ChestRoom";
  static inline const std::string kCellTemplate = "Prefabs/GiftBox";
  static constexpr float kCellSpacing = 213;  // canvas units between chest centres

  int COL_COUNT = 3;
  int ROW_COUNT = 3;
  int KEY_COUNT = 3;
  engine::Ref<engine::SceneObject> ndContainer;     // parent of the chests
  engine::Ref<engine::SceneObject> ndWatchAds;      // video-for-keys group
  engine::Ref<engine::SceneObject> ndKey;           // key display group
  engine::Ref<engine::Image> spTopReward;           // the top reward's picture
  engine::Ref<engine::SceneObject> ndAllCompleted;  // shown when every chest is open
  std::vector<engine::Ref<engine::SceneObject>> ndKeyNodes;  // key icons, slot 0 first
  std::vector<engine::Ref<engine::SceneObject>> cells;
  std::vector<std::shared_ptr<BoxConfig>> configs;  // the rewards still in the room
  std::shared_ptr<BoxConfig> superConfig;           // the top reward
  std::function<void()> endAction;

  /// Makes the room, InitWith(c), Popup.
  static void CreateAndPop(std::function<void()> c);
  /// Draws the reward set, shows the top reward, lays out the nine chests, shows the keys.
  void InitWith(std::function<void()> c);
  /// Keys when held; otherwise the video offer, or the all-opened group after nine chests.
  void UpdateKey();

  // Buttons (each plays "button" first).
  void WatchAdsClicked();
  void CloseClicked();
  void AllCompletedClicked();

  /// "OpenKeyBox": counts the chest and refreshes the keys.
  void OnUpdateKeyBox(TTEvent& e);
  /// Closes through the dialog manager, then endAction.
  void Close() override;

  void OnStart() override;
  void OnDestroy() override;

  static constexpr auto Fields = std::tuple{
      engine::Field("ndContainer", &PomelixBoxComponent::ndContainer),
      engine::Field("ndWatchAds", &PomelixBoxComponent::ndWatchAds),
      engine::Field("ndKey", &PomelixBoxComponent::ndKey),
      engine::Field("spTopReward", &PomelixBoxComponent::spTopReward),
      engine::Field("ndAllCompleted", &PomelixBoxComponent::ndAllCompleted),
      engine::Field("ndKeyNodes", &PomelixBoxComponent::ndKeyNodes)};
  static constexpr auto Methods = std::tuple{
      engine::Method("WatchAdsClicked", &PomelixBoxComponent::WatchAdsClicked),
      engine::Method("CloseClicked", &PomelixBoxComponent::CloseClicked),
      engine::Method("AllCompletedClicked", &PomelixBoxComponent::AllCompletedClicked)};

 private:
  bool closed_ = false;
};

}  // namespace Pomelix
