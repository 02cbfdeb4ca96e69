#pragma once
// [SECTION] GetItemComponent: the reward notice (icon and text) every reward flow shows, plain
// ("Prefabs/GetItemView") or offering a rewarded video ("Prefabs/BoxView").

#include <functional>
#include <string>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

/// Closing it by any button runs endAction(watched): true only when its own video paid out.
class GetItemComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/GetItemView";
  static inline const std::string kTemplateWatchAds = "Prefabs/BoxView";

  engine::Ref<engine::Text> itemCount;    // the description or amount
  engine::Ref<engine::Image> itemImage;   // the icon
  engine::Ref<engine::Text> buttonText;   // caption of the video button (video form)
  std::function<void(bool)> endAction;
  bool watched = false;                   // a video of this dialog paid out
  std::string rewardName;                 // the video's purpose (video form)

  /// Plain form, icon at scale 1.
  static void CreateAndPop(engine::SpritePtr sprite, const std::string& count, std::function<void(bool)> endAction);
  /// Plain form, icon scaled by spriteScale.
  static void CreateAndPop(engine::SpritePtr sprite, const std::string& count, std::function<void(bool)> endAction,
                           float spriteScale);
  /// Video form: its button requests the video rewardName; the open sound is audioName.
  static void CreateAndPopWatchAds(engine::SpritePtr sprite, const std::string& desc, const std::string& buttonDesc,
                                   float spriteScale, const std::string& rewardName,
                                   std::function<void(bool)> endAction, const std::string& audioName);

  /// Stores the action, shows desc and the icon at native size × spriteScale, plays "get_items".
  void InitWith(engine::SpritePtr sprite, const std::string& desc, std::function<void(bool)> action,
                float spriteScale);

  /// Both close the dialog ("button" first); endAction(watched) follows.
  void OkClicked();
  void CloseClicked();
  /// Video form: closes when already watched; else requests the video and closes when it paid out.
  void OnWatchAdsClicked();

  /// Closes through the dialog manager, then runs endAction(watched).
  void Close() override;

  /// Shows the bottom banner.
  void OnStart() override;
  /// Removes the bottom banner.
  void OnDestroy() override;

  static constexpr auto Fields = std::tuple{engine::Field("itemCount", &GetItemComponent::itemCount),
                                            engine::Field("itemImage", &GetItemComponent::itemImage),
                                            engine::Field("buttonText", &GetItemComponent::buttonText)};
  static constexpr auto Methods = std::tuple{engine::Method("OkClicked", &GetItemComponent::OkClicked),
                                             engine::Method("CloseClicked", &GetItemComponent::CloseClicked),
                                             engine::Method("OnWatchAdsClicked", &GetItemComponent::OnWatchAdsClicked)};

 protected:
  /// The watch-a-video view closes by its X; the plain item view's only way out is OK.
  std::vector<std::string> BackButtonNames() const override { return {"BtnClose", "BtnOk"}; }

 private:
  void Show(engine::SpritePtr sprite, const std::string& desc, std::function<void(bool)> action, float spriteScale);
  bool closed_ = false;
};
