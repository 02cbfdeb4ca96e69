#pragma once
// [SECTION] NewbieComponent: the three-page guide for a new player ("Prefabs/NewbieView").

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

/// Page i shows the picture "guide_i" of the title's "UI" atlas and the text "newbie_i", with
/// page dot i - 1 lit. Next moves on; after the last page the guide closes. Opens without the
/// scale animation.
class NewbieComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/NewbieView";

  engine::Ref<engine::Image> image;
  engine::Ref<engine::Text> text;
  std::vector<engine::Ref<engine::SceneObject>> indicators;  // page dots, page 1 first
  int MaxIndex = 3;
  int index = 1;  // the page shown

  /// Makes the guide, shows page 1 and pops it up with "withoutAnim".
  static void CreateAndPop();
  /// Shows the current page.
  void Init();

  /// Next page, or closes after the last one ("button" first).
  void NextClicked();

  static constexpr auto Fields =
      std::tuple{engine::Field("image", &NewbieComponent::image), engine::Field("text", &NewbieComponent::text),
                 engine::Field("indicators", &NewbieComponent::indicators), engine::Field("MaxIndex", &NewbieComponent::MaxIndex)};
  static constexpr auto Methods = std::tuple{engine::Method("NextClicked", &NewbieComponent::NextClicked)};

 protected:
  DialogManager::PopupParam PopupOptions() const override { return {{"withoutAnim", "true"}}; }
};
